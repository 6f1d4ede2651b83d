#pragma once

#include "KpUtility/KpSqlite3Results.h"

#include <string>

struct sqlite3;

// One SQLite connection for the whole process. Every operation returns an
// SQLite result code: 0 on success, SQLite's own code on failure, and 1
// (SQLite's generic error) when no database is open. Not locked: use it from
// one thread.
class KpSqlite3 {
public:
    static KpSqlite3* shared();

    // Opens or creates the file. A database already open is closed first; if
    // the new one cannot be opened, none is open afterwards.
    int openDB(const std::string& path);
    // Closes the open database, if any. Always 0.
    int closeDB();

    // Sets exists to whether a table of exactly that name is present. The
    // name is bound as a value, so no name can change the statement.
    int isTableExist(const std::string& name, bool& exists);

    // Run the statement and ignore any result rows.
    int createTable(const std::string& sql);
    int deleteTable(const std::string& sql);
    int insertData(const std::string& sql);
    int updateData(const std::string& sql);

    // Sets count to the number of rows the statement returns.
    int queryDataCount(const std::string& sql, int& count);
    // Replaces results' statement and rows with those of this query.
    int queryData(const std::string& sql, KpSqlite3Results& results);

    KpSqlite3(const KpSqlite3&) = delete;
    KpSqlite3& operator=(const KpSqlite3&) = delete;

private:
    KpSqlite3() = default;

    int execute(const std::string& sql);

    sqlite3* db = nullptr;
};
