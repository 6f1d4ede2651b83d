#pragma once

#include "engine/java/JavaLocalRef.h"
#include "engine/java/JavaValue.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace engine {

// A static Java method found by JavaBridge::getStaticMethod, with the
// calling thread's environment and its class. Use it on that thread only.
// The calls check the arguments against the signature and refuse (with a
// log line) when they do not match; a Java exception thrown by the method
// is reported and cleared, and the call then gives its neutral result.
class JavaStaticMethod {
public:
    // Not found.
    JavaStaticMethod() = default;
    // Made by the bridge: env is the JNIEnv*, method the jmethodID.
    JavaStaticMethod(void* env, JavaLocalRef classRef, void* method, std::string className,
                     std::string name, std::string signature);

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
    void* env_ = nullptr;
    JavaLocalRef class_;
    void* method_ = nullptr;
    std::string className_;
    std::string name_;
    std::string signature_;
};

}  // namespace engine
