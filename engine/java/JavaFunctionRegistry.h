#pragma once

#include "engine/java/JavaSide.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

// A Java side made of native functions, for hosts without a Java VM: the
// host registers a function under the (class path, name, signature) the app
// looks up, and the bridge's calls reach it with their arguments as native
// values. The desktop answers the app's name and version this way, the
// browser calls into JavaScript. Lookups and registrations may come from
// any thread.
class JavaFunctionRegistry : public JavaSide {
public:
    // An argument or a result: a Java null (also what a void function
    // returns), a boolean, an int, a float, a string (UTF-8) or a string
    // array (a null element arrives as "").
    using Value =
        std::variant<std::monostate, bool, int, float, std::string, std::vector<std::string>>;
    // Called with the arguments in signature order; answers the result the
    // signature declares (anything for "V"). A result of another type is
    // reported and the call gives its neutral result; so does a null string.
    using Function = std::function<Value(const std::vector<Value>& args)>;

    // false, with a log line, when the signature is malformed or the
    // function empty. Registering a (class, name, signature) again replaces
    // its function for every later lookup.
    bool registerFunction(const std::string& classPath, const std::string& name,
                          const std::string& signature, Function function);
    bool hasFunction(const std::string& classPath, const std::string& name,
                     const std::string& signature) const;

    std::unique_ptr<JavaSideMethod> findStaticMethod(const std::string& classPath,
                                                     const std::string& name,
                                                     const std::string& signature) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, Function> functions_;
};

}  // namespace engine
