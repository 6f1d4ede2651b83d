#include "engine/java/JavaSignature.h"

namespace engine {
namespace {

const std::string kPrimitives = "ZBCSIJFD";

// The end of the one type that starts at i (after its last character), or
// npos when there is none there.
std::size_t typeEnd(const std::string& s, std::size_t i, bool allowVoid) {
    std::size_t start = i;
    while (i < s.size() && s[i] == '[') ++i;
    if (i >= s.size()) return std::string::npos;
    if (s[i] == 'L') {
        const std::size_t end = s.find(';', i);
        // "L;" names no class.
        if (end == std::string::npos || end == i + 1) return std::string::npos;
        return end + 1;
    }
    if (kPrimitives.find(s[i]) != std::string::npos) return i + 1;
    if (s[i] == 'V' && allowVoid && i == start) return i + 1;
    return std::string::npos;
}

}  // namespace

bool JavaSignature::parse(const std::string& signature) {
    const bool ok = read(signature);
    if (!ok) {
        // Nothing half-read is left behind.
        kinds_.clear();
        types_.clear();
        returns_.clear();
    }
    return ok;
}

bool JavaSignature::read(const std::string& signature) {
    kinds_.clear();
    returns_.clear();
    types_.clear();
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        const std::size_t end = typeEnd(signature, i, false);
        if (end == std::string::npos) return false;
        const char first = signature[i];
        kinds_.push_back(first == '[' || first == 'L' ? 'L' : first);
        types_.push_back(signature.substr(i, end - i));
        i = end;
    }
    if (i >= signature.size()) return false;
    const std::size_t end = typeEnd(signature, i + 1, true);
    if (end != signature.size()) return false;
    returns_ = signature.substr(i + 1);
    return true;
}

}  // namespace engine
