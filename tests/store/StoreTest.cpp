#include "store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "store_test_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string{};
}

// Each test gets a fresh writable directory and its own log lines.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir();
        ASSERT_FALSE(dir_.empty());
        eng::Files::setWritableDir(dir_);
        previousSink_ = eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }

    void TearDown() override {
        dm_exit();
        eng::Log::setSink(previousSink_);
        std::filesystem::remove_all(dir_);
    }

    std::string dbPath() const { return dir_ + "/dataset.dat"; }

    // Runs SQL on the file through a second connection; rows joined by '\n', columns by '|'.
    std::string query(const std::string& sql) {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << dbPath();
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        } else {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (!out.empty()) out += '\n';
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (c > 0) out += '|';
                    const unsigned char* text = sqlite3_column_text(st, c);
                    if (text) out += reinterpret_cast<const char*>(text);
                }
            }
            if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    bool logged(const std::string& line) const {
        for (const auto& l : lines_) {
            if (l == line) return true;
        }
        return false;
    }

    std::string dir_;
    std::vector<std::string> lines_;
    eng::Log::Sink previousSink_;
};

TEST_F(StoreTest, FirstRunCreatesTheFileAndTable) {
    ASSERT_FALSE(std::filesystem::exists(dbPath()));
    dm_init();
    EXPECT_NE(_db_main, nullptr);
    EXPECT_EQ(dm_documentdir, dir_);
    EXPECT_TRUE(std::filesystem::exists(dbPath()));
    EXPECT_EQ(query("select sql from sqlite_master where name='varb'"),
              "CREATE TABLE varb(key text primary key,value text)");
    EXPECT_EQ(query("select count(*) from varb"), "0");
    EXPECT_EQ(dm_readint("chOren"), 0);
    EXPECT_EQ(dm_read("chOren"), "");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, IntegersAreStoredAsDecimalText) {
    dm_init();
    for (int value : {5, -3, 0, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(value);
        dm_write("n", value);
        EXPECT_EQ(dm_read("n"), std::to_string(value));
        EXPECT_EQ(dm_readint("n"), value);
        EXPECT_EQ(query("select typeof(value) || ':' || value from varb where key='n'"),
                  "text:" + std::to_string(value));
    }
}

TEST_F(StoreTest, ReadintFollowsAtoi) {
    dm_init();
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"  42", 42},
        {"+7", 7},
        {"-0x10", 0},
        {"3.75", 3},
        {"- 4", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dm_write("t", c.text);
        EXPECT_EQ(dm_readint("t"), c.expected);
    }
    EXPECT_EQ(dm_readint("absent"), 0);
}

TEST_F(StoreTest, WritingTwiceLeavesOneRowWithTheSecondValue) {
    dm_init();
    dm_write("k", "first");
    dm_write("k", "second");
    EXPECT_EQ(query("select count(*), value from varb where key='k'"), "1|second");
    EXPECT_EQ(dm_read("k"), "second");
}

TEST_F(StoreTest, QuotesAndLongTextsRoundTripWhole) {
    std::string longKey, longValue;
    for (int i = 0; i < 5000; ++i) {
        longKey += static_cast<char>('a' + i % 26);
        longValue += static_cast<char>('0' + i % 10);
    }
    longKey += "!end";
    longValue += "'tail";
    const std::pair<std::string, std::string> cases[] = {
        {"it's", "fine"},
        {"plain", "a'b'); drop table varb; --"},
        {"' or '1'='1", "x"},
        {longKey, longValue},
    };
    dm_init();
    for (const auto& [key, value] : cases) dm_write(key, value);
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key.substr(0, 20));
        EXPECT_EQ(dm_read(key), value);
    }
    EXPECT_EQ(dm_read("' or ''='"), "");
    EXPECT_EQ(query("select count(*) from varb"), std::to_string(std::size(cases)));
    EXPECT_EQ(query("select length(key), length(value) from varb where key like '%!end'"), "5004|5005");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, FailedInsertKeepsTheEarlierValueAndLogs) {
    dm_init();
    dm_write("x", 1);
    // The delete still succeeds; only the insert of "x" is refused.
    query("create trigger block before insert on varb when new.key='x' begin select raise(abort,'blocked'); end");
    dm_write("x", 2);
    EXPECT_TRUE(logged("err:blocked when dm_write(x,2)")) << (lines_.empty() ? "" : lines_.front());
    EXPECT_EQ(dm_readint("x"), 1);
    EXPECT_EQ(query("select value from varb where key='x'"), "1");
    // The failed write left no transaction open.
    dm_write("y", 3);
    EXPECT_EQ(query("select value from varb where key='y'"), "3");
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(StoreTest, ExitTwiceClosesOnceThenDoesNothing) {
    dm_init();
    dm_write("k", 7);
    ASSERT_NE(_db_main, nullptr);
    dm_exit();
    EXPECT_EQ(_db_main, nullptr);
    dm_exit();
    EXPECT_EQ(_db_main, nullptr);
    // A closed store reads as empty and refuses writes with a line.
    EXPECT_EQ(dm_read("k"), "");
    dm_write("k", 8);
    EXPECT_TRUE(logged("err:database not open when dm_write(k,8)"));
    EXPECT_EQ(query("select value from varb where key='k'"), "7");
}

TEST_F(StoreTest, RestartReadsTheFirstRunsValues) {
    dm_init();
    dm_write("chOren", 1);
    dm_write("stick3", 2);
    dm_write("stick3_bg1_0_x", "412.500000");
    dm_exit();
    dm_init();
    EXPECT_EQ(dm_readint("chOren"), 1);
    EXPECT_EQ(dm_readint("stick3"), 2);
    EXPECT_EQ(dm_read("stick3_bg1_0_x"), "412.500000");
    EXPECT_EQ(query("select count(*) from varb"), "3");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, FileLeftWithoutItsTableByAnInterruptedFirstRunStillWorks) {
    std::ofstream(dbPath()).close();  // made, but the table never was
    dm_init();
    dm_write("chOren", 1);
    EXPECT_EQ(dm_readint("chOren"), 1);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, FileThatIsNoDatabaseIsLoggedAndLeftAlone) {
    const std::string junk = "these are not the stickers you saved\n";
    std::ofstream(dbPath()) << junk;
    dm_init();
    EXPECT_EQ(dm_readint("chOren"), 0);
    dm_write("chOren", 1);
    EXPECT_TRUE(logged("err:file is not a database when dm_read(chOren)"));
    EXPECT_TRUE(logged("err:file is not a database when dm_write(chOren,1)"));
    dm_exit();
    std::ifstream in(dbPath());
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, junk);
}

TEST(StoreDeathTest, UnopenableDatabaseLogsAndExitsWithFailure) {
    std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir + "/plainfile") << "x";
    for (const std::string& writable : {dir + "/missing/dir", dir + "/plainfile"}) {
        SCOPED_TRACE(writable);
        EXPECT_EXIT(
            {
                eng::Files::setWritableDir(writable);
                dm_init();
            },
            ::testing::ExitedWithCode(EXIT_FAILURE), "error on db\\.\\. impossible!!!");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
