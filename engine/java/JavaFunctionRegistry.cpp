/*
 * Stores native functions under class path, name and signature and hands a found one out as a
 * JavaSideMethod, so calls written for Java run native code. A lookup copies the function into a
 * RegisteredMethod; a call then turns each JavaValue into a Value, runs the function and, unless
 * the call is void, checks the type of what comes back. Strings and arrays are heap Values behind
 * a JavaLocalRef, recognised by the address of their deleter. The mutex guards the map alone and
 * is not held while a function runs.
 */
#include "engine/java/JavaFunctionRegistry.h"

#include "engine/base/Log.h"
#include "engine/java/JavaSignature.h"

#include <utility>

namespace engine {
namespace {

// What the registry's references hold: a string or a string array.
using Object = JavaFunctionRegistry::Value;

// The address of this function doubles as the registry's mark: objectOf casts a handle only when
// it carries this deleter.
void deleteObject(void* /*context*/, void* object) { delete static_cast<Object*>(object); }

JavaLocalRef makeRef(Object value, std::string label) {
    return JavaLocalRef(&deleteObject, nullptr, new Object(std::move(value)), std::move(label));
}

// The object behind a reference this registry made; nullptr for a null
// reference or one another side made.
Object* objectOf(void* object, JavaLocalRef::Deleter maker) {
    return maker == &deleteObject ? static_cast<Object*>(object) : nullptr;
}

// Strings and arrays are copied out of their reference, so the function gets values that do not
// depend on the reference's life. A null reference, or one another side made, becomes
// std::monostate.
JavaFunctionRegistry::Value toValue(const JavaValue& value) {
    switch (value.getType()) {
        case JavaValue::Type::Boolean:
            return value.asBoolean();
        case JavaValue::Type::Int:
            return value.asInt();
        case JavaValue::Type::Float:
            return value.asFloat();
        case JavaValue::Type::Object:
            if (const Object* o = objectOf(value.asObject(), value.getMaker())) return *o;
            break;
    }
    return std::monostate();
}

class RegisteredMethod : public JavaSideMethod {
public:
    explicit RegisteredMethod(JavaFunctionRegistry::Function function)
        : function_(std::move(function)) {}

    JavaLocalRef newString(const std::string& utf8) override {
        return makeRef(utf8, "string \"" + utf8 + "\"");
    }

    JavaLocalRef newStringArray(std::size_t length) override {
        return makeRef(std::vector<std::string>(length),
                       "array String[" + std::to_string(length) + "]");
    }

    std::size_t getArrayLength(const JavaLocalRef& array) override {
        // A reference that is foreign or not an array counts as length 0, so
        // JavaStaticMethod::setArrayElement refuses every index on it.
        auto* items = arrayOf(array);
        return items ? items->size() : 0;
    }

    bool setArrayElement(const JavaLocalRef& array, std::size_t index,
                         const JavaLocalRef& element) override {
        auto* items = arrayOf(array);
        if (!items || index >= items->size()) return false;
        // std::string has no null, so a null element is stored as the empty string.
        if (element.isNull()) {
            (*items)[index].clear();
            return true;
        }
        const Object* e = objectOf(element.get(), element.getDeleter());
        const auto* text = e ? std::get_if<std::string>(e) : nullptr;
        if (!text) return false;  // a string array holds strings only
        (*items)[index] = *text;
        return true;
    }

    bool callVoid(const std::vector<JavaValue>& args, const std::string& /*where*/) override {
        call(args);
        return true;
    }

    float callFloat(const std::vector<JavaValue>& args, const std::string& where) override {
        const Object result = call(args);
        // The variant must hold exactly a float: a function answering the int 1 for an "F"
        // signature is reported and the call gives 0.0f.
        if (const auto* f = std::get_if<float>(&result)) return *f;
        wrongType(where, "a float");
        return 0.0f;
    }

    bool callBoolean(const std::vector<JavaValue>& args, const std::string& where) override {
        const Object result = call(args);
        if (const auto* b = std::get_if<bool>(&result)) return *b;
        wrongType(where, "a boolean");
        return false;
    }

    std::string callString(const std::vector<JavaValue>& args, const std::string& where) override {
        // Not const, unlike in the other calls, so that the string can be moved out.
        Object result = call(args);
        if (auto* s = std::get_if<std::string>(&result)) return std::move(*s);
        // A Java method may answer null: "" as over JNI, without a report.
        if (!std::holds_alternative<std::monostate>(result)) wrongType(where, "a string");
        return std::string();
    }

private:
    std::vector<std::string>* arrayOf(const JavaLocalRef& array) {
        Object* o = objectOf(array.get(), array.getDeleter());
        return o ? std::get_if<std::vector<std::string>>(o) : nullptr;
    }

    // Arguments keep their order and count. The function is this object's own copy and runs
    // without the registry's mutex, so it may itself look up or register functions.
    Object call(const std::vector<JavaValue>& args) {
        std::vector<JavaFunctionRegistry::Value> values;
        values.reserve(args.size());
        for (const JavaValue& a : args) values.push_back(toValue(a));
        return function_(values);
    }

    static void wrongType(const std::string& where, const char* type) {
        Log::print("JavaBridge: the native %s did not answer %s", where.c_str(), type);
    }

    JavaFunctionRegistry::Function function_;
};

}  // namespace

bool JavaFunctionRegistry::registerFunction(const std::string& classPath, const std::string& name,
                                            const std::string& signature, Function function) {
    // Parsed only to refuse a malformed signature: "(I)V" passes, while "(I" has no closing
    // parenthesis and fails. The map key keeps the text as given.
    JavaSignature parsed;
    if (classPath.empty() || name.empty() || !parsed.parse(signature) || !function) {
        Log::print("Warning: JavaBridge: cannot register %s.%s%s", classPath.c_str(), name.c_str(),
                   signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The signature is part of the key, so overloads such as name(I)V and name(F)V are separate
    // entries.
    functions_[Key(classPath, name, signature)] = std::move(function);
    return true;
}

bool JavaFunctionRegistry::hasFunction(const std::string& classPath, const std::string& name,
                                       const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return functions_.count(Key(classPath, name, signature)) != 0;
}

std::unique_ptr<JavaSideMethod> JavaFunctionRegistry::findStaticMethod(
    const std::string& classPath, const std::string& name, const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = functions_.find(Key(classPath, name, signature));
    if (it == functions_.end()) return nullptr;
    // The method keeps its own copy: a later registration or the registry
    // going away does not change a method already found.
    return std::make_unique<RegisteredMethod>(it->second);
}

}  // namespace engine
