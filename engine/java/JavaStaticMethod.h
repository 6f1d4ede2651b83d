#pragma once

#include "engine/java/JavaLocalRef.h"
#include "engine/java/JavaValue.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace engine {

class JavaSideMethod;

// A static Java method found by JavaBridge::getStaticMethod on whichever
// Java side is installed. Use it on the thread that found it. The calls
// check the arguments against the signature and refuse (with a log line)
// when they do not match; a Java exception thrown by the method is reported
// and cleared, and the call then gives its neutral result.
class JavaStaticMethod {
public:
    // Not found.
    JavaStaticMethod();
    // Made by the bridge from what the side found.
    JavaStaticMethod(std::unique_ptr<JavaSideMethod> method, std::string className,
                     std::string name, std::string signature);
    ~JavaStaticMethod();

    // A moved-from method is not found any more.
    JavaStaticMethod(JavaStaticMethod&& other) noexcept;
    JavaStaticMethod& operator=(JavaStaticMethod&& other) noexcept;
    JavaStaticMethod(const JavaStaticMethod&) = delete;
    JavaStaticMethod& operator=(const JavaStaticMethod&) = delete;

    bool isValid() const { return method_ != nullptr; }
    explicit operator bool() const { return isValid(); }
    const std::string& getClassName() const { return className_; }
    const std::string& getName() const { return name_; }
    const std::string& getSignature() const { return signature_; }

    // A Java string with the text (any bytes: invalid UTF-8 becomes U+FFFD,
    // NULs are kept); a null reference when it cannot be made.
    JavaLocalRef newString(const std::string& utf8) const;
    // A "java/lang/String" array of that many null elements.
    JavaLocalRef newStringArray(std::size_t length) const;
    // false when the index is outside the array or the arguments are null.
    bool setArrayElement(const JavaLocalRef& array, std::size_t index,
                         const JavaLocalRef& element) const;

    // true once the method ran (even when it then threw).
    bool callVoid(std::initializer_list<JavaValue> args = {}) const;
    float callFloat(std::initializer_list<JavaValue> args = {}) const;
    bool callBoolean(std::initializer_list<JavaValue> args = {}) const;
    // The returned string as UTF-8; "" for null.
    std::string callString(std::initializer_list<JavaValue> args = {}) const;

private:
    // The arguments when they fit the signature and the method returns
    // returnType; false with a log line otherwise.
    bool prepare(const char* returnType, std::initializer_list<JavaValue> args,
                 std::vector<JavaValue>* values, std::string* where) const;

    std::unique_ptr<JavaSideMethod> method_;
    std::string className_;
    std::string name_;
    std::string signature_;
};

}  // namespace engine
