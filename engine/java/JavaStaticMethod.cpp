/*
 * Stands between callers and the Java side's method: it checks a call against the signature and
 * only then passes it on. Each call runs prepare, which builds the name for log lines, parses the
 * signature, compares the return type and matches the arguments one by one into a vector. When the
 * method is invalid or a check fails, the caller gets the neutral result (false, 0.0f or "") and
 * the side is not asked.
 */
#include "engine/java/JavaStaticMethod.h"

#include "engine/base/Log.h"
#include "engine/java/JavaSide.h"
#include "engine/java/JavaSignature.h"

#include <climits>
#include <utility>
#include <vector>

namespace engine {
namespace {

const char kStringType[] = "Ljava/lang/String;";

// No widening happens: for "(F)V" the argument 1 is an Int and is refused, while 1.0f matches. The
// kinds B, C, S, J and D match no JavaValue, so a signature with such an argument cannot be
// called.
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

}  // namespace

// The special members are defined here because unique_ptr needs the complete JavaSideMethod, which
// the header only declares.
JavaStaticMethod::JavaStaticMethod() = default;

JavaStaticMethod::JavaStaticMethod(std::unique_ptr<JavaSideMethod> method, std::string className,
                                   std::string name, std::string signature)
    : method_(std::move(method)),
      className_(std::move(className)),
      name_(std::move(name)),
      signature_(std::move(signature)) {}

JavaStaticMethod::~JavaStaticMethod() = default;

JavaStaticMethod::JavaStaticMethod(JavaStaticMethod&& other) noexcept = default;

JavaStaticMethod& JavaStaticMethod::operator=(JavaStaticMethod&& other) noexcept = default;

JavaLocalRef JavaStaticMethod::newString(const std::string& utf8) const {
    if (!isValid()) return JavaLocalRef();
    return method_->newString(utf8);
}

JavaLocalRef JavaStaticMethod::newStringArray(std::size_t length) const {
    if (!isValid()) return JavaLocalRef();
    // Java array lengths are signed 32-bit, and the JNI side casts the length to jsize.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        Log::print("JavaBridge: a Java array cannot hold %zu elements", length);
        return JavaLocalRef();
    }
    return method_->newStringArray(length);
}

bool JavaStaticMethod::setArrayElement(const JavaLocalRef& array, std::size_t index,
                                       const JavaLocalRef& element) const {
    if (!isValid() || array.isNull()) return false;
    // The side is handed an index already checked: for length 3, index 2 passes and 3 is logged
    // and refused.
    if (index >= method_->getArrayLength(array)) {
        Log::print("JavaBridge: index %zu is outside %s", index, array.getLabel().c_str());
        return false;
    }
    return method_->setArrayElement(array, index, element);
}

bool JavaStaticMethod::prepare(const char* returnType, std::initializer_list<JavaValue> args,
                               std::vector<JavaValue>* values, std::string* where) const {
    *where = className_ + "." + name_ + signature_;
    JavaSignature parsed;
    if (!parsed.parse(signature_)) {
        Log::print("JavaBridge: %s has a malformed signature", where->c_str());
        return false;
    }
    if (parsed.getReturnType() != returnType) {
        Log::print("JavaBridge: %s does not return %s", where->c_str(), returnType);
        return false;
    }
    const std::string& kinds = parsed.getArgumentKinds();
    bool ok = kinds.size() == args.size();
    std::size_t i = 0;
    for (const JavaValue& value : args) {
        // A wrong count stops here before kinds is indexed, and a mismatch ends the loop at the
        // first bad argument.
        if (!ok) break;
        ok = matches(kinds[i++], value);
        // The copy holds only the raw object pointer, so the caller's JavaLocalRef must outlive
        // the call.
        values->push_back(value);
    }
    if (!ok) {
        Log::print("JavaBridge: the arguments do not match %s", where->c_str());
        return false;
    }
    return true;
}

bool JavaStaticMethod::callVoid(std::initializer_list<JavaValue> args) const {
    std::vector<JavaValue> values;
    std::string where;
    if (!isValid() || !prepare("V", args, &values, &where)) return false;
    return method_->callVoid(values, where);
}

float JavaStaticMethod::callFloat(std::initializer_list<JavaValue> args) const {
    std::vector<JavaValue> values;
    std::string where;
    if (!isValid() || !prepare("F", args, &values, &where)) return 0.0f;
    return method_->callFloat(values, where);
}

bool JavaStaticMethod::callBoolean(std::initializer_list<JavaValue> args) const {
    std::vector<JavaValue> values;
    std::string where;
    if (!isValid() || !prepare("Z", args, &values, &where)) return false;
    return method_->callBoolean(values, where);
}

std::string JavaStaticMethod::callString(std::initializer_list<JavaValue> args) const {
    std::vector<JavaValue> values;
    std::string where;
    if (!isValid() || !prepare(kStringType, args, &values, &where)) return std::string();
    return method_->callString(values, where);
}

}  // namespace engine
