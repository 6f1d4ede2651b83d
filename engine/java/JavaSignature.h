#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// A JNI method signature such as "(FI[Ljava/lang/String;)Z", read into the
// kinds of its arguments (Z, I, F, L for any reference type, or the letter
// itself for the kinds a call cannot pass: B, C, S, J, D) and its return
// type as written ("V", "Z", "Ljava/lang/String;").
class JavaSignature {
public:
    // false for anything that is not a well-formed signature.
    bool parse(const std::string& signature);

    const std::string& getArgumentKinds() const { return kinds_; }
    const std::string& getReturnType() const { return returns_; }
    // The argument types as written, one per argument.
    const std::string& getArgumentType(std::size_t index) const { return types_.at(index); }

private:
    bool read(const std::string& signature);

    std::string kinds_;
    std::string returns_;
    std::vector<std::string> types_;
};

}  // namespace engine
