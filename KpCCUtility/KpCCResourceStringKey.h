#pragma once

#include <string>

// A text's place in the localized string table: its key and a two-letter
// language code. Ordered by key, then by language, byte by byte.
class KpCCResourceStringKey {
public:
    KpCCResourceStringKey();
    KpCCResourceStringKey(std::string key, std::string lang);
    KpCCResourceStringKey(const KpCCResourceStringKey& other);
    KpCCResourceStringKey& operator=(const KpCCResourceStringKey& other) = default;

    bool operator<(const KpCCResourceStringKey& other) const;

    std::string key;
    std::string lang;
};
