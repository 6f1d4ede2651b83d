#pragma once

#include "KpUtility/KpSqlite3ResultRow.h"

#include <string>
#include <vector>

// The rows of one query in the order SQLite delivered them, and the statement
// that produced them.
class KpSqlite3Results {
public:
    std::vector<KpSqlite3ResultRow> rows;
    std::string sql;
};
