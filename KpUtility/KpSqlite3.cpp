/*
 * Runs SQL against one SQLite connection through function pointers looked up at run time. openDB
 * obtains the pointer table and sets db; the other operations test db first. Since db is non-null
 * only after the table loaded completely, they call through sqlite() without testing its result.
 * The counting and querying operations pass sqlite3_exec a row callback, which fills the caller's
 * count or results as rows arrive.
 */
#include "KpUtility/KpSqlite3.h"

#include "KpUtility/KpOnDemandLibrary.h"

#include <sqlite3.h>

#include <utility>

namespace {

// libsqlite3 is opened with the first database: most runs never open one.
struct Sqlite {
    decltype(&sqlite3_open) open = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
};

// nullptr when the library is missing: no database can then be open.
const Sqlite* sqlite() {
    // The initialiser runs once, so a failed load is remembered as nullptr and every later openDB
    // returns SQLITE_ERROR.
    static const Sqlite* loaded = []() -> const Sqlite* {
        static KpOnDemandLibrary library("libsqlite3.so.0");
        static Sqlite s;
        s.open = KP_ON_DEMAND(library, sqlite3_open);
        if (!s.open) return nullptr;
        s.close = KP_ON_DEMAND(library, sqlite3_close);
        s.prepare = KP_ON_DEMAND(library, sqlite3_prepare_v2);
        s.bindText = KP_ON_DEMAND(library, sqlite3_bind_text);
        s.step = KP_ON_DEMAND(library, sqlite3_step);
        s.columnInt64 = KP_ON_DEMAND(library, sqlite3_column_int64);
        s.finalize = KP_ON_DEMAND(library, sqlite3_finalize);
        s.exec = KP_ON_DEMAND(library, sqlite3_exec);
        // A partly filled table is refused as a whole, so no caller has to test single pointers.
        const bool complete =
            s.close && s.prepare && s.bindText && s.step && s.columnInt64 && s.finalize && s.exec;
        return complete ? &s : nullptr;
    }();
    return loaded;
}

// Returning 0 lets sqlite3_exec go on to the next row; any other value would abort the statement.
int countRow(void* context, int, char**, char**) {
    ++*static_cast<int*>(context);
    return 0;
}

// The texts belong to SQLite and last only for this call, so they are copied into the row. For
// SELECT 1 AS a, 2 AS a the row ends with one entry, a = "2".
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
    const Sqlite* api = sqlite();
    if (!api) {
        return SQLITE_ERROR;
    }
    sqlite3* handle = nullptr;
    const int rc = api->open(path.c_str(), &handle);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it is useless.
        api->close(handle);
        return rc;
    }
    db = handle;
    return SQLITE_OK;
}

int KpSqlite3::closeDB() {
    if (db) {
        sqlite()->close(db);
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
    int rc = sqlite()->prepare(
        db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
        nullptr);
    if (rc != SQLITE_OK) {
        sqlite()->finalize(statement);
        return rc;
    }
    // The length is passed explicitly, and SQLITE_TRANSIENT makes SQLite take its own copy of the
    // name.
    rc = sqlite()->bindText(statement, 1, name.data(), static_cast<int>(name.size()),
                            SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) {
        rc = sqlite()->step(statement);
        // A step that yields a row answers SQLITE_ROW, not 0, so it is mapped to SQLITE_OK. An
        // absent table still gives a row, with count 0: exists stays false and the call succeeds.
        if (rc == SQLITE_ROW) {
            exists = sqlite()->columnInt64(statement, 0) > 0;
            rc = SQLITE_OK;
        }
    }
    sqlite()->finalize(statement);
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
    // countRow only increments, so the count must start at zero. If the statement fails midway,
    // count keeps the rows seen until then.
    count = 0;
    return sqlite()->exec(db, sql.c_str(), countRow, &count, nullptr);
}

int KpSqlite3::queryData(const std::string& sql, KpSqlite3Results& results) {
    if (!db) {
        return SQLITE_ERROR;
    }
    results.sql = sql;
    // collectRow appends, so rows of an earlier query must go first. Without an open database the
    // results are left untouched.
    results.rows.clear();
    return sqlite()->exec(db, sql.c_str(), collectRow, &results, nullptr);
}

int KpSqlite3::execute(const std::string& sql) {
    if (!db) {
        return SQLITE_ERROR;
    }
    return sqlite()->exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}
