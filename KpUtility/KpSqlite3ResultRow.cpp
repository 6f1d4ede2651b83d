#include "KpUtility/KpSqlite3ResultRow.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string KpSqlite3ResultRow::valueString(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

int KpSqlite3ResultRow::valueInteger(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) {
        return 0;
    }
    const long v = std::strtol(it->second.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

unsigned int KpSqlite3ResultRow::valueXInteger(const std::string& name) const {
    const auto it = values.find(name);
    unsigned int v = 0;
    if (it == values.end() || std::sscanf(it->second.c_str(), "%x", &v) != 1) {
        return 0;
    }
    return v;
}

float KpSqlite3ResultRow::valueFloat(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) {
        return 0.0f;
    }
    // Read as a double, then narrowed, so the float is the double reading
    // rounded. IEEE narrowing is defined over the whole double range: past
    // the largest float it gives infinity.
    static_assert(std::numeric_limits<float>::is_iec559, "narrowing relies on IEEE floats");
    return static_cast<float>(std::strtod(it->second.c_str(), nullptr));
}
