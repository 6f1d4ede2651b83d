/*
 * Runs KpSqlite3 against real database files and checks the SQLite result codes it hands back, the
 * rows it collects and what becomes of output arguments on failure. The connection is one shared
 * object, so the fixture closes it around each test and gives each test a folder of its own. Most
 * tests start from the three rows of openPeople(), run statements through `db` and read rows back
 * by column name. Result rows are also tested alone, filled by hand, to settle how their stored
 * text turns into numbers.
 */
#include "KpUtility/KpSqlite3.h"
#include "KpUtility/KpSqlite3ResultRow.h"
#include "KpUtility/KpSqlite3Results.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder for database files and starts and ends with
// the shared connection closed.
class KpSqlite3Test : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable string that ends in them. `dir` is taken from the string only afterwards.
        std::string pattern = (fs::temp_directory_path() / "kpsqlite3-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        db = KpSqlite3::shared();
        // Closing is harmless when nothing is open, so this needs no check for what ran before.
        db->closeDB();
    }
    void TearDown() override {
        // Close first, so that the connection no longer holds the files when their folder goes.
        db->closeDB();
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, so a leftover folder
        // doesn't fail the test.
        fs::remove_all(dir, ignored);
    }

    // Only builds the text of the path. It creates nothing, so a name with a folder in it can
    // serve to make an open fail.
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Opens a fresh database holding a small table of three people.
    void openPeople() {
        ASSERT_EQ(db->openDB(path("people.db")), SQLITE_OK);
        ASSERT_EQ(db->createTable("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, "
                                  "score REAL, tag TEXT)"),
                  SQLITE_OK);
        // The rows are picked for the tests: a NULL score and tag, a negative score that "score >
        // 0" leaves out, and ids 1 to 3 so that a second id 1 breaks the primary key.
        ASSERT_EQ(db->insertData("INSERT INTO people VALUES (1, 'Ann', 1.5, 'ff'), "
                                 "(2, 'Bob', NULL, NULL), (3, 'Cy', -2.25, '12abc')"),
                  SQLITE_OK);
    }

    fs::path dir;
    // Borrowed from KpSqlite3::shared(); the fixture closes the database but never deletes the
    // object.
    KpSqlite3* db = nullptr;
};

TEST_F(KpSqlite3Test, SharedIsOneObject) { EXPECT_EQ(KpSqlite3::shared(), KpSqlite3::shared()); }

TEST_F(KpSqlite3Test, CreatesInsertsUpdatesAndQueriesARealFile) {
    openPeople();
    EXPECT_TRUE(fs::exists(path("people.db")));
    EXPECT_EQ(db->updateData("UPDATE people SET name = 'Bea', score = 7 WHERE id = 2"), SQLITE_OK);

    KpSqlite3Results results;
    // Descending order makes the expected rows differ from the order of insertion, so the test
    // shows that rows are kept as the statement returns them.
    const std::string sql = "SELECT id, name, score FROM people ORDER BY id DESC";
    ASSERT_EQ(db->queryData(sql, results), SQLITE_OK);
    EXPECT_EQ(results.sql, sql);
    ASSERT_EQ(results.rows.size(), 3u);
    const char* names[] = {"Cy", "Bea", "Ann"};
    const int ids[] = {3, 2, 1};
    const float scores[] = {-2.25f, 7.0f, 1.5f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const KpSqlite3ResultRow& row = results.rows[i];
        EXPECT_EQ(row.values.size(), 3u);
        EXPECT_EQ(row.valueString("name"), names[i]);
        EXPECT_EQ(row.valueInteger("id"), ids[i]);
        EXPECT_FLOAT_EQ(row.valueFloat("score"), scores[i]);
    }

    int count = -1;
    // After the update the scores are 1.5, 7 and -2.25, so two rows match.
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people WHERE score > 0", count), SQLITE_OK);
    EXPECT_EQ(count, 2);
    // deleteTable runs the statement it is given; here that removes one row, not the table. The 2
    // counted next are Bea and Cy, whereas the 2 before were Ann and Bea.
    EXPECT_EQ(db->deleteTable("DELETE FROM people WHERE id = 1"), SQLITE_OK);
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people", count), SQLITE_OK);
    EXPECT_EQ(count, 2);
}

TEST_F(KpSqlite3Test, CountOfAQueryWithoutRowsIsZero) {
    openPeople();
    // Starts at a value that no query here gives, so a count that was never written would show.
    int count = 42;
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people WHERE id > 100", count), SQLITE_OK);
    EXPECT_EQ(count, 0);
    // Statements that return no rows at all count as zero too.
    count = 42;
    // The UPDATE matches three rows but returns none: the count is of rows returned, not of rows
    // changed.
    EXPECT_EQ(db->queryDataCount("UPDATE people SET score = 0", count), SQLITE_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(KpSqlite3Test, DataOutlivesClosingAndReopening) {
    openPeople();
    // With the connection closed, the three rows counted later can come only from the file.
    EXPECT_EQ(db->closeDB(), SQLITE_OK);
    ASSERT_EQ(db->openDB(path("people.db")), SQLITE_OK);
    int count = 0;
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people", count), SQLITE_OK);
    EXPECT_EQ(count, 3);
}

TEST_F(KpSqlite3Test, ColumnNamesAreKeptAsReportedWithNullAsEmptyAndLaterDuplicatesWinning) {
    openPeople();
    KpSqlite3Results results;
    ASSERT_EQ(db->queryData("SELECT name AS who, tag, upper(name), 1 AS x, 2 AS x "
                            "FROM people WHERE id = 2",
                            results),
              SQLITE_OK);
    ASSERT_EQ(results.rows.size(), 1u);
    const KpSqlite3ResultRow& row = results.rows[0];
    // Five columns give four entries, because both columns named x share one key and the second
    // value, 2, replaces the first.
    EXPECT_EQ(row.values.size(), 4u);
    EXPECT_EQ(row.valueString("who"), "Bob");
    // valueString gives "" for a NULL column and for an absent one alike; only a look into
    // `values` tells them apart.
    EXPECT_EQ(row.values.count("tag"), 1u);
    EXPECT_EQ(row.valueString("tag"), "");
    EXPECT_EQ(row.valueString("upper(name)"), "BOB");
    EXPECT_EQ(row.valueString("x"), "2");
    // The column is named by its alias only.
    EXPECT_EQ(row.values.count("name"), 0u);
    EXPECT_EQ(row.valueString("name"), "");
    EXPECT_EQ(row.valueInteger("name"), 0);
    EXPECT_EQ(row.valueXInteger("name"), 0u);
    EXPECT_EQ(row.valueFloat("name"), 0.0f);
}

TEST_F(KpSqlite3Test, QueryReplacesEarlierResults) {
    openPeople();
    KpSqlite3Results results;
    results.sql = "old";
    // Five stale rows and an old statement are put in first, so results that were appended and not
    // replaced would be noticed.
    results.rows.resize(5);
    ASSERT_EQ(db->queryData("SELECT name FROM people WHERE id = 3", results), SQLITE_OK);
    EXPECT_EQ(results.sql, "SELECT name FROM people WHERE id = 3");
    ASSERT_EQ(results.rows.size(), 1u);
    EXPECT_EQ(results.rows[0].valueString("name"), "Cy");

    // A query that succeeds without rows must clear the row left by the query before it.
    ASSERT_EQ(db->queryData("SELECT name FROM people WHERE id = 9", results), SQLITE_OK);
    EXPECT_TRUE(results.rows.empty());
}

TEST(KpSqlite3ResultRowTest, AccessorsReadTheTextAsNumbers) {
    KpSqlite3ResultRow row;
    // A row is just a map from column name to text, so it can be filled without a database. The
    // accessors convert when called.
    row.values = {{"hex", "ff"},      {"hexUpper", "0x1F"},    {"digitsThenLetters", "12abc"},
                  {"negative", "-7"}, {"letters", "abc"},      {"empty", ""},
                  {"real", "2.5e1"},  {"huge", "99999999999"}, {"hugeNegative", "-99999999999"}};
    // Each reading stops at the first character it can't use. "2.5e1" is 2 as an integer and as
    // hex but 25 as a float, and "12abc" is 12 in decimal but 0x12abc in hex. "-7" read as hex
    // wraps to the unsigned value of -7. Integers out of range end at INT_MAX or INT_MIN.
    const struct {
        const char* name;
        int integer;
        unsigned int xInteger;
        float real;
    } cases[] = {
        {"hex", 0, 255u, 0.0f},
        {"hexUpper", 0, 31u, 31.0f},  // a decimal read stops at the "x"
        {"digitsThenLetters", 12, 0x12abcu, 12.0f},
        {"negative", -7, static_cast<unsigned int>(-7), -7.0f},
        {"letters", 0, 0xabcu, 0.0f},
        {"empty", 0, 0u, 0.0f},
        {"real", 2, 0x2u, 25.0f},
        {"huge", INT_MAX, 0xFFFFFFFFu, 99999999999.0f},
        {"hugeNegative", INT_MIN, 0x00000001u, -99999999999.0f},
        {"absent", 0, 0u, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row.valueInteger(c.name), c.integer);
        EXPECT_FLOAT_EQ(row.valueFloat(c.name), c.real);
        // rfind with position 0 tests for a prefix, so both "huge" and "hugeNegative" skip the hex
        // check and their xInteger entries are not compared.
        if (std::string(c.name).rfind("huge", 0) != 0) {  // "%x" overflow is the C library's call
            EXPECT_EQ(row.valueXInteger(c.name), c.xInteger);
        }
    }
    EXPECT_EQ(row.valueString("letters"), "abc");
    EXPECT_EQ(row.valueString("absent"), "");
}

TEST(KpSqlite3ResultRowTest, FloatIsTheDoubleReadingNarrowed) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e39 is beyond the largest float, about 3.4e38, yet fits a double, so infinity appears only
    // on narrowing. 1e-50 likewise is a normal double but too small for a float and becomes 0.
    const struct {
        const char* text;
        float real;
    } cases[] = {
        {"0.1", 0.1f},
        {"-2.25", -2.25f},
        // Read as the double 1 + 2^-24, a tie between two floats that
        // narrowing breaks to even; a direct float reading would round up.
        {"1.00000005960464477539062500001", 1.0f},
        // Halfway past the largest float: the double narrows to infinity.
        {"3.4028235677973366e38", inf},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e-50", 0.0f},
    };
    for (const auto& c : cases) {
        KpSqlite3ResultRow row;
        row.values["v"] = c.text;
        // Compared exactly, because EXPECT_FLOAT_EQ accepts a few neighbouring floats and would
        // hide the wrong rounding this test looks for.
        EXPECT_EQ(row.valueFloat("v"), c.real) << c.text;
    }
}

TEST_F(KpSqlite3Test, SqliteErrorsArePassedThroughAsItsCodes) {
    openPeople();
    EXPECT_EQ(db->insertData("INSERT INTO people (id, name) VALUES (1, 'Dup')"), SQLITE_CONSTRAINT);
    EXPECT_EQ(db->createTable("CREATE TABLE people (a)"), SQLITE_ERROR);
    int count = 42;
    EXPECT_EQ(db->queryDataCount("SELECT * FROM nowhere", count), SQLITE_ERROR);
    // A statement that fails on an open database sets the count to 0. Without an open database the
    // count keeps its old value.
    EXPECT_EQ(count, 0);
    KpSqlite3Results results;
    EXPECT_EQ(db->queryData("SELEC name FROM people", results), SQLITE_ERROR);
    // The statement is recorded even though it failed, so `sql` and the empty rows belong
    // together.
    EXPECT_EQ(results.sql, "SELEC name FROM people");
    EXPECT_TRUE(results.rows.empty());
    // The failed insert left the table as it was.
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people", count), SQLITE_OK);
    EXPECT_EQ(count, 3);
}

TEST_F(KpSqlite3Test, AFileThatIsNoDatabaseFailsEveryStatementWithSqlitesCode) {
    {
        // The inner block ends the stream's life, which flushes and closes the file before SQLite
        // opens it.
        std::ofstream junk(path("junk.db"), std::ios::binary);
        junk << std::string(4096, 'x');
    }
    ASSERT_EQ(db->openDB(path("junk.db")), SQLITE_OK);  // SQLite reads the file lazily
    EXPECT_EQ(db->createTable("CREATE TABLE t (a)"), SQLITE_NOTADB);
    // Starts as true to show that a failed lookup still writes false.
    bool exists = true;
    EXPECT_EQ(db->isTableExist("t", exists), SQLITE_NOTADB);
    EXPECT_FALSE(exists);
    int count = 42;
    EXPECT_EQ(db->queryDataCount("SELECT 1", count), SQLITE_OK);  // needs no file at all
    EXPECT_EQ(count, 1);
    // Reading the schema table does need the file, so the bad content shows here, unlike in the
    // query just before.
    EXPECT_EQ(db->queryDataCount("SELECT * FROM sqlite_master", count), SQLITE_NOTADB);
}

TEST_F(KpSqlite3Test, AFailedOpenLeavesNoDatabaseOpen) {
    openPeople();
    // The folder in this path does not exist, and SQLite creates files but not folders. The people
    // database open until now is given up as well, as the refused statements below show.
    EXPECT_EQ(db->openDB(path("missing-folder/x.db")), SQLITE_CANTOPEN);
    EXPECT_EQ(db->createTable("CREATE TABLE t (a)"), SQLITE_ERROR);
    int count = 42;
    EXPECT_EQ(db->queryDataCount("SELECT 1", count), SQLITE_ERROR);
    // Unchanged, since with no database open the call returns before it touches its output.
    EXPECT_EQ(count, 42);
}

TEST_F(KpSqlite3Test, OpeningAnotherFileSwitchesToIt) {
    openPeople();
    // No closeDB() in between: openDB lets go of the old file itself. The new file is empty, so
    // the table is not found there until the first file is opened again.
    ASSERT_EQ(db->openDB(path("other.db")), SQLITE_OK);
    bool exists = true;
    EXPECT_EQ(db->isTableExist("people", exists), SQLITE_OK);
    EXPECT_FALSE(exists);
    ASSERT_EQ(db->openDB(path("people.db")), SQLITE_OK);
    EXPECT_EQ(db->isTableExist("people", exists), SQLITE_OK);
    EXPECT_TRUE(exists);
}

TEST_F(KpSqlite3Test, EveryOperationWithoutAnOpenDatabaseReturnsOneAndChangesNothing) {
    openPeople();
    ASSERT_EQ(db->closeDB(), SQLITE_OK);

    const std::string insert = "INSERT INTO people (id, name) VALUES (4, 'Di')";
    // The calls are wrapped in lambdas so that one loop can run them. They capture by reference
    // and run only in the loop, while the database is closed.
    const std::vector<std::pair<const char*, std::function<int()>>> statements = {
        {"createTable", [&] { return db->createTable("CREATE TABLE extra (a)"); }},
        {"deleteTable", [&] { return db->deleteTable("DELETE FROM people"); }},
        {"insertData", [&] { return db->insertData(insert); }},
        {"updateData", [&] { return db->updateData("UPDATE people SET name = 'Z'"); }},
    };
    for (const auto& s : statements) {
        EXPECT_EQ(s.second(), SQLITE_ERROR) << s.first;
    }

    int count = 42;
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people", count), SQLITE_ERROR);
    EXPECT_EQ(count, 42);

    KpSqlite3Results results;
    results.sql = "before";
    // Two rows and an old statement must survive, because a refused query leaves the results
    // alone, while one that fails inside SQLite replaces them.
    results.rows.resize(2);
    EXPECT_EQ(db->queryData("SELECT * FROM people", results), SQLITE_ERROR);
    EXPECT_EQ(results.sql, "before");
    EXPECT_EQ(results.rows.size(), 2u);

    // The exception among the outputs: isTableExist writes false even when no database is open.
    bool exists = true;
    EXPECT_EQ(db->isTableExist("people", exists), SQLITE_ERROR);
    EXPECT_FALSE(exists);

    // None of the refused statements reached the file.
    ASSERT_EQ(db->openDB(path("people.db")), SQLITE_OK);
    // Three rows with the first still named Ann rule out the DELETE, the INSERT and the UPDATE;
    // the missing table rules out the CREATE.
    ASSERT_EQ(db->queryData("SELECT name FROM people ORDER BY id", results), SQLITE_OK);
    ASSERT_EQ(results.rows.size(), 3u);
    EXPECT_EQ(results.rows[0].valueString("name"), "Ann");
    EXPECT_EQ(db->isTableExist("extra", exists), SQLITE_OK);
    EXPECT_FALSE(exists);
}

TEST_F(KpSqlite3Test, ClosingTwiceReturnsZeroBothTimes) {
    openPeople();
    EXPECT_EQ(db->closeDB(), SQLITE_OK);
    // With nothing left to close this is a success, not an error, which lets the fixture call
    // closeDB() without asking.
    EXPECT_EQ(db->closeDB(), SQLITE_OK);
    EXPECT_EQ(db->insertData("INSERT INTO people (id) VALUES (9)"), SQLITE_ERROR);
}

TEST_F(KpSqlite3Test, IsTableExistMatchesTablesByExactName) {
    openPeople();
    // createTable runs whatever statement it gets, so it also makes the index and the view. The
    // double quotes let the table name hold an apostrophe.
    ASSERT_EQ(db->createTable("CREATE TABLE \"it's\" (a)"), SQLITE_OK);
    ASSERT_EQ(db->createTable("CREATE INDEX people_name ON people (name)"), SQLITE_OK);
    ASSERT_EQ(db->createTable("CREATE VIEW people_view AS SELECT name FROM people"), SQLITE_OK);
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"people", true},
        {"it's", true},
        {"its", false},
        {"'", false},
        {"nobody's", false},
        // Would match every table if the name were pasted into the statement.
        {"x' OR '1'='1", false},
        {"x'; DROP TABLE people; --", false},
        {"people_name", false},  // an index, not a table
        {"people_view", false},  // a view, not a table
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a result that was never written fails
        // in either direction.
        bool exists = !c.exists;
        EXPECT_EQ(db->isTableExist(c.name, exists), SQLITE_OK);
        EXPECT_EQ(exists, c.exists);
    }
    // The names included one with a DROP TABLE in it; three rows still there show that it was only
    // compared as text.
    int count = 0;
    EXPECT_EQ(db->queryDataCount("SELECT * FROM people", count), SQLITE_OK);
    EXPECT_EQ(count, 3);
}

}  // namespace
