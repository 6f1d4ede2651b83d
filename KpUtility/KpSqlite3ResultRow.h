#pragma once

#include <map>
#include <string>

// One row of a query: every column name mapped to its value as text. An SQL
// NULL is stored as "". A missing column reads as "" or 0.
class KpSqlite3ResultRow {
public:
    std::map<std::string, std::string> values;

    std::string valueString(const std::string& name) const;
    // Leading decimal digits (an optional sign first); 0 when there are none.
    // Values beyond the range of int are held at its limits.
    int valueInteger(const std::string& name) const;
    // The text read as hexadecimal with "%x"; 0 when it does not parse.
    unsigned int valueXInteger(const std::string& name) const;
    // The text read as a double and narrowed to float; 0 when it does not parse.
    float valueFloat(const std::string& name) const;
};
