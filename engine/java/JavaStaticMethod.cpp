#include "engine/java/JavaStaticMethod.h"

#include "engine/base/Log.h"
#include "engine/java/JniEnvironment.h"

#include <jni.h>

#include <climits>
#include <utility>
#include <vector>

namespace engine {
namespace {

const char kStringClass[] = "java/lang/String";
const char kStringType[] = "Ljava/lang/String;";

// Argument kinds of a JNI signature: Z, I, F, L for any reference type, or
// the letter itself for the kinds a call cannot pass (B, C, S, J, D).
bool parseSignature(const std::string& signature, std::string* kinds, std::string* returns) {
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        const char c = signature[i];
        if (c == '[' || c == 'L') {
            while (i < signature.size() && signature[i] == '[') ++i;
            if (i >= signature.size()) return false;
            if (signature[i] == 'L') {
                const std::size_t end = signature.find(';', i);
                if (end == std::string::npos) return false;
                i = end;
            }
            kinds->push_back('L');
        } else {
            kinds->push_back(c);
        }
        ++i;
    }
    if (i >= signature.size()) return false;
    *returns = signature.substr(i + 1);
    return true;
}

bool matches(char kind, const JavaValue& value) {
    switch (value.getType()) {
        case JavaValue::Type::Boolean:
            return kind == 'Z';
        case JavaValue::Type::Int:
            return kind == 'I';
        case JavaValue::Type::Float:
            return kind == 'F';
        case JavaValue::Type::Object:
            return kind == 'L';
    }
    return false;
}

jvalue toJValue(const JavaValue& value) {
    jvalue v;
    switch (value.getType()) {
        case JavaValue::Type::Boolean:
            v.z = value.asBoolean() ? JNI_TRUE : JNI_FALSE;
            break;
        case JavaValue::Type::Int:
            v.i = value.asInt();
            break;
        case JavaValue::Type::Float:
            v.f = value.asFloat();
            break;
        case JavaValue::Type::Object:
            v.l = static_cast<jobject>(value.asObject());
            break;
    }
    return v;
}

}  // namespace

JavaStaticMethod::JavaStaticMethod(void* env, JavaLocalRef classRef, void* method,
                                   std::string className, std::string name, std::string signature)
    : env_(env),
      class_(std::move(classRef)),
      method_(method),
      className_(std::move(className)),
      name_(std::move(name)),
      signature_(std::move(signature)) {}

JavaStaticMethod::JavaStaticMethod(JavaStaticMethod&& other) noexcept
    : env_(std::exchange(other.env_, nullptr)),
      class_(std::move(other.class_)),
      method_(std::exchange(other.method_, nullptr)),
      className_(std::move(other.className_)),
      name_(std::move(other.name_)),
      signature_(std::move(other.signature_)) {}

JavaStaticMethod& JavaStaticMethod::operator=(JavaStaticMethod&& other) noexcept {
    if (this != &other) {
        env_ = std::exchange(other.env_, nullptr);
        class_ = std::move(other.class_);
        method_ = std::exchange(other.method_, nullptr);
        className_ = std::move(other.className_);
        name_ = std::move(other.name_);
        signature_ = std::move(other.signature_);
    }
    return *this;
}

JavaLocalRef JavaStaticMethod::newString(const std::string& utf8) const {
    if (!isValid()) return JavaLocalRef();
    auto* env = static_cast<JNIEnv*>(env_);
    return JavaLocalRef(env, JniEnvironment::newString(env, utf8), "string \"" + utf8 + "\"");
}

JavaLocalRef JavaStaticMethod::newStringArray(std::size_t length) const {
    if (!isValid()) return JavaLocalRef();
    if (length > static_cast<std::size_t>(INT_MAX)) {
        Log::print("JavaBridge: a Java array cannot hold %zu elements", length);
        return JavaLocalRef();
    }
    auto* env = static_cast<JNIEnv*>(env_);
    jclass stringClass = env->FindClass(kStringClass);
    if (!stringClass) {
        JniEnvironment::clearException(env, "FindClass java/lang/String");
        return JavaLocalRef();
    }
    JavaLocalRef classRef(env, stringClass, std::string("class ") + kStringClass);
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(length), stringClass, nullptr);
    if (JniEnvironment::clearException(env, "NewObjectArray") && array) {
        env->DeleteLocalRef(array);
        array = nullptr;
    }
    return JavaLocalRef(env, array, "array String[" + std::to_string(length) + "]");
}

bool JavaStaticMethod::setArrayElement(const JavaLocalRef& array, std::size_t index,
                                       const JavaLocalRef& element) const {
    if (!isValid() || array.isNull()) return false;
    auto* env = static_cast<JNIEnv*>(env_);
    auto* a = static_cast<jobjectArray>(array.get());
    if (index >= static_cast<std::size_t>(env->GetArrayLength(a))) {
        Log::print("JavaBridge: index %zu is outside %s", index, array.getLabel().c_str());
        return false;
    }
    env->SetObjectArrayElement(a, static_cast<jsize>(index), static_cast<jobject>(element.get()));
    return !JniEnvironment::clearException(env, "SetObjectArrayElement");
}

namespace {

// Checks the arguments against the signature and builds the JNI argument
// list; the caller's return type must be the method's.
bool prepareCall(const std::string& where, const std::string& signature, const char* returnType,
                 std::initializer_list<JavaValue> args, std::vector<jvalue>* values) {
    std::string kinds;
    std::string returns;
    if (!parseSignature(signature, &kinds, &returns)) {
        Log::print("JavaBridge: %s has a malformed signature", where.c_str());
        return false;
    }
    if (returns != returnType) {
        Log::print("JavaBridge: %s does not return %s", where.c_str(), returnType);
        return false;
    }
    bool ok = kinds.size() == args.size();
    std::size_t i = 0;
    for (const JavaValue& value : args) {
        if (!ok) break;
        ok = matches(kinds[i++], value);
        values->push_back(toJValue(value));
    }
    if (!ok) {
        Log::print("JavaBridge: the arguments do not match %s", where.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool JavaStaticMethod::callVoid(std::initializer_list<JavaValue> args) const {
    if (!isValid()) return false;
    const std::string where = className_ + "." + name_ + signature_;
    std::vector<jvalue> values;
    if (!prepareCall(where, signature_, "V", args, &values)) return false;
    auto* env = static_cast<JNIEnv*>(env_);
    env->CallStaticVoidMethodA(static_cast<jclass>(class_.get()), static_cast<jmethodID>(method_),
                               values.data());
    JniEnvironment::clearException(env, where);
    return true;
}

float JavaStaticMethod::callFloat(std::initializer_list<JavaValue> args) const {
    if (!isValid()) return 0.0f;
    const std::string where = className_ + "." + name_ + signature_;
    std::vector<jvalue> values;
    if (!prepareCall(where, signature_, "F", args, &values)) return 0.0f;
    auto* env = static_cast<JNIEnv*>(env_);
    const jfloat result = env->CallStaticFloatMethodA(
        static_cast<jclass>(class_.get()), static_cast<jmethodID>(method_), values.data());
    return JniEnvironment::clearException(env, where) ? 0.0f : result;
}

bool JavaStaticMethod::callBoolean(std::initializer_list<JavaValue> args) const {
    if (!isValid()) return false;
    const std::string where = className_ + "." + name_ + signature_;
    std::vector<jvalue> values;
    if (!prepareCall(where, signature_, "Z", args, &values)) return false;
    auto* env = static_cast<JNIEnv*>(env_);
    const jboolean result = env->CallStaticBooleanMethodA(
        static_cast<jclass>(class_.get()), static_cast<jmethodID>(method_), values.data());
    return !JniEnvironment::clearException(env, where) && result == JNI_TRUE;
}

std::string JavaStaticMethod::callString(std::initializer_list<JavaValue> args) const {
    if (!isValid()) return std::string();
    const std::string where = className_ + "." + name_ + signature_;
    std::vector<jvalue> values;
    if (!prepareCall(where, signature_, kStringType, args, &values)) return std::string();
    auto* env = static_cast<JNIEnv*>(env_);
    jobject result = env->CallStaticObjectMethodA(static_cast<jclass>(class_.get()),
                                                  static_cast<jmethodID>(method_), values.data());
    if (JniEnvironment::clearException(env, where)) {
        if (result) env->DeleteLocalRef(result);
        return std::string();
    }
    JavaLocalRef returned(env, result, "result of " + name_);
    return JniEnvironment::toUtf8(env, static_cast<jstring>(returned.get()));
}

}  // namespace engine
