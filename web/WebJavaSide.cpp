/*
 * Carries the app's static Java calls over to JavaScript on the page. A fixed table of methods
 * becomes a registry of C++ functions, which is then handed to the Java bridge. Each call turns
 * its arguments into a JSON array, crosses to the page, and has the JSON text that comes back read
 * as the result type named in the method's signature. A missing method, one that throws, or an
 * answer of the wrong type ends as an empty Value.
 */
#include "web/WebJavaSide.h"

#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JavaFunctionRegistry.h"

#include <emscripten/emscripten.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Calls Module.javaSide[classPath][name](...args) and answers the result as
// malloc'd JSON ("null" for none), or null when the page has no such method
// or it threw (the page logs why).
// (The body is JavaScript, not formatted as C++.)
// clang-format off
EM_JS(char*, vocalino_java_side_call, (const char* classPath, const char* name, const char* args), {
    var side = Module['javaSide'] && Module['javaSide'][UTF8ToString(classPath)];
    var method = side && side[UTF8ToString(name)];
    if (typeof method !== 'function') return 0;
    var result;
    try {
        // The arguments arrive as one array and apply spreads them, so [2.5] calls method(2.5).
        // Passing side keeps it as this inside the page's method.
        result = method.apply(side, JSON.parse(UTF8ToString(args)));
    } catch (e) {
        console.error('vocalino: ' + UTF8ToString(name) + ' failed on the page: ' + e);
        return 0;
    }
    var text = JSON.stringify(result === undefined ? null : result);
    var length = lengthBytesUTF8(text) + 1;
    var out = _malloc(length);
    stringToUTF8(text, out, length);
    return out;
});
// clang-format on

namespace vocalino {
namespace {

using Value = engine::JavaFunctionRegistry::Value;

// Holds bare pointers to string literals, which live for the whole run, so copies of a Method stay
// valid.
struct Method {
    const char* classPath;
    const char* name;
    const char* signature;
};

// What the app and the helper library look up.
constexpr Method kMethods[] = {
    {"kp/KpCCUtility/KpCCUtility", "vibrate", "(F)V"},
    {"kp/KpCCUtility/KpCCUtility", "sendEmail",
     "([Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"kp/KpCCUtility/KpCCUtility", "openAndroidAppOrStore",
     "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"kp/KpCCUtility/KpCCUtility", "exitAndroid",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"kp/KpCCUtility/KpCCUtility", "openUrl", "(Ljava/lang/String;)V"},
    {"kp/KpCCUtility/KpCCUtility", "getAppName", "()Ljava/lang/String;"},
    {"kp/KpCCUtility/KpCCUtility", "getAppPackageName", "()Ljava/lang/String;"},
    {"kp/KpCCUtility/KpCCUtility", "getAppVersionName", "()Ljava/lang/String;"},
    {"kp/AdWrapper/AdWrapper", "jniDip2Px", "(F)F"},
    {"kp/AdWrapper/AdWrapper", "jniPx2Dip", "(F)F"},
    {"kp/AdWrapper/AdWrapper", "jniAdmobRequest", "(FFFFFFFFLjava/lang/String;)V"},
    {"kp/AdWrapper/AdWrapper", "jniAdmobStop", "()V"},
};

// The array keeps the order of args, since the page's method receives them by position.
std::string argumentsJson(const std::vector<Value>& args) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartArray();
    for (const Value& v : args) {
        if (const bool* b = std::get_if<bool>(&v)) {
            w.Bool(*b);
        } else if (const int* i = std::get_if<int>(&v)) {
            w.Int(*i);
        } else if (const float* f = std::get_if<float>(&v)) {
            w.Double(static_cast<double>(*f));
        } else if (const std::string* s = std::get_if<std::string>(&v)) {
            // The explicit length keeps a string with a zero byte inside it whole.
            w.String(s->data(), static_cast<rapidjson::SizeType>(s->size()));
        } else if (const auto* list = std::get_if<std::vector<std::string>>(&v)) {
            w.StartArray();
            for (const std::string& s : *list) {
                w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
            }
            w.EndArray();
        } else {
            // A value of no listed type still takes its place as null, so later arguments do not
            // shift.
            w.Null();
        }
    }
    w.EndArray();
    return buffer.GetString();
}

// The page's answer as the signature's result type; anything else is a
// null, which the bridge reports and turns into the neutral result.
Value resultFrom(const std::string& json, char type) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError()) return Value();
    switch (type) {
        case 'Z':
            return doc.IsBool() ? Value(doc.GetBool()) : Value();
        case 'I':
            // Whole numbers only: 3 is accepted, while 2.5 gives an empty Value. The float case
            // below takes both.
            return doc.IsInt() ? Value(doc.GetInt()) : Value();
        case 'F':
            return doc.IsNumber() ? Value(static_cast<float>(doc.GetDouble())) : Value();
        case 'L':
            return doc.IsString() ? Value(std::string(doc.GetString(), doc.GetStringLength()))
                                  : Value();
        // A void method ends here too, whatever the page answered.
        default:
            return Value();
    }
}

}  // namespace

void WebJavaSide::install() {
    auto registry = std::make_shared<engine::JavaFunctionRegistry>();
    for (const Method& m : kMethods) {
        const std::string signature = m.signature;
        // The result type is the first character after the closing parenthesis: "(F)V" gives V,
        // and "()Ljava/lang/String;" gives L, which stands for any object type. Every signature in
        // the table must therefore have a ')'.
        const char type = signature[signature.find(')') + 1];
        registry->registerFunction(
            m.classPath, m.name, signature, [m, type](const std::vector<Value>& args) -> Value {
                char* answer =
                    vocalino_java_side_call(m.classPath, m.name, argumentsJson(args).c_str());
                if (!answer) return Value();
                // The answer was allocated with malloc on the JavaScript side and belongs to this
                // call, so it is copied before being freed.
                const std::string json = answer;
                std::free(answer);
                return resultFrom(json, type);
            });
    }
    engine::JavaBridge::setJavaSide(registry);
}

}  // namespace vocalino
