#include "KpUtility/KpSqlite3.h"

#include <sqlite3.h>

#include <utility>

namespace {

int countRow(void* context, int, char**, char**) {
    ++*static_cast<int*>(context);
    return 0;
}

int collectRow(void* context, int columns, char** values, char** names) {
    KpSqlite3ResultRow row;
    for (int i = 0; i < columns; ++i) {
        // A repeated column name keeps the later value.
        row.values[names[i]] = values[i] ? values[i] : "";
    }
    static_cast<KpSqlite3Results*>(context)->rows.push_back(std::move(row));
    return 0;
}

}  // namespace

KpSqlite3* KpSqlite3::shared() {
    // Never destroyed, so it outlives every caller.
    static KpSqlite3* instance = new KpSqlite3();
    return instance;
}

int KpSqlite3::openDB(const std::string& path) {
    closeDB();
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open(path.c_str(), &handle);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it is useless.
        sqlite3_close(handle);
        return rc;
    }
    db = handle;
    return SQLITE_OK;
}

int KpSqlite3::closeDB() {
    if (db) {
        sqlite3_close(db);
        db = nullptr;
    }
    return SQLITE_OK;
}

int KpSqlite3::isTableExist(const std::string& name, bool& exists) {
    exists = false;
    if (!db) {
        return SQLITE_ERROR;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
        nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    rc = sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()),
                           SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            exists = sqlite3_column_int64(statement, 0) > 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

int KpSqlite3::createTable(const std::string& sql) { return execute(sql); }

int KpSqlite3::deleteTable(const std::string& sql) { return execute(sql); }

int KpSqlite3::insertData(const std::string& sql) { return execute(sql); }

int KpSqlite3::updateData(const std::string& sql) { return execute(sql); }

int KpSqlite3::queryDataCount(const std::string& sql, int& count) {
    if (!db) {
        return SQLITE_ERROR;
    }
    count = 0;
    return sqlite3_exec(db, sql.c_str(), countRow, &count, nullptr);
}

int KpSqlite3::queryData(const std::string& sql, KpSqlite3Results& results) {
    if (!db) {
        return SQLITE_ERROR;
    }
    results.sql = sql;
    results.rows.clear();
    return sqlite3_exec(db, sql.c_str(), collectRow, &results, nullptr);
}

int KpSqlite3::execute(const std::string& sql) {
    if (!db) {
        return SQLITE_ERROR;
    }
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}
