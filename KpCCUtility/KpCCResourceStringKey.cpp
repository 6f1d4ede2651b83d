#include "KpCCUtility/KpCCResourceStringKey.h"

#include <utility>

KpCCResourceStringKey::KpCCResourceStringKey() = default;

KpCCResourceStringKey::KpCCResourceStringKey(std::string key_, std::string lang_)
    : key(std::move(key_)), lang(std::move(lang_)) {}

KpCCResourceStringKey::KpCCResourceStringKey(const KpCCResourceStringKey& other) = default;

bool KpCCResourceStringKey::operator<(const KpCCResourceStringKey& other) const {
    // std::string compares as unsigned bytes, so UTF-8 keys sort by code point.
    const int byKey = key.compare(other.key);
    if (byKey != 0) return byKey < 0;
    return lang.compare(other.lang) < 0;
}
