#pragma once

#include "engine/java/JavaLocalRef.h"
#include "engine/java/JavaValue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One static method a Java side found. JavaStaticMethod checks every call's
// arguments against the signature and the array indices before it gets
// here, so an implementation only does the work. Used on the thread that
// found it.
class JavaSideMethod {
public:
    virtual ~JavaSideMethod() = default;

    // A null reference when the side cannot make it.
    virtual JavaLocalRef newString(const std::string& utf8) = 0;
    virtual JavaLocalRef newStringArray(std::size_t length) = 0;
    virtual std::size_t getArrayLength(const JavaLocalRef& array) = 0;
    virtual bool setArrayElement(const JavaLocalRef& array, std::size_t index,
                                 const JavaLocalRef& element) = 0;

    // where names the method in log lines ("kp/X/X.name(I)V"). Each gives
    // its neutral result when the method fails on the Java side; callVoid
    // is true once the method ran.
    virtual bool callVoid(const std::vector<JavaValue>& args, const std::string& where) = 0;
    virtual float callFloat(const std::vector<JavaValue>& args, const std::string& where) = 0;
    virtual bool callBoolean(const std::vector<JavaValue>& args, const std::string& where) = 0;
    virtual std::string callString(const std::vector<JavaValue>& args,
                                   const std::string& where) = 0;
};

// What answers the bridge's static-method lookups: a real Java VM over JNI
// (JniEnvironment::javaSide), or native functions a host registered
// (JavaFunctionRegistry) where there is no VM. The app and the helper
// library never see which one runs.
class JavaSide {
public:
    virtual ~JavaSide() = default;
    // nullptr when this side has no such class, method or signature; no
    // error is left behind either way. May be called on any thread.
    virtual std::unique_ptr<JavaSideMethod> findStaticMethod(const std::string& classPath,
                                                             const std::string& name,
                                                             const std::string& signature) = 0;
};

}  // namespace engine
