/*
 * Drives the dm_ functions of a key/value store against a real SQLite file in a temporary folder.
 * The fixture sets the writable folder before a test calls dm_init, gathers the log lines, and
 * closes the store before deleting the folder. Many tests check a result twice, through the store
 * and through a second connection that sees only what reached the file. The lock tests add a
 * thread that holds the file exclusively, and the death test lets failed openings end a child
 * process. The open database is a global, so a test must not leave it open for the next.
 */
#include "store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "store/StoreCheck.h"

namespace {

// mkdtemp replaces the six X in place, so it needs a writable buffer and the pattern itself
// becomes the result. On failure it returns null, which turns into the empty string that callers
// check for.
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
        // The sink captures this, so TearDown has to put the previous one back before the fixture
        // is destroyed.
        previousSink_ = eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }

    void TearDown() override {
        // Closing comes first, while the folder still exists and the sink still gathers lines.
        // Tests that have already called dm_exit may come here too, since a second call does
        // nothing.
        dm_exit();
        eng::Log::setSink(previousSink_);
        std::filesystem::remove_all(dir_);
    }

    std::string dbPath() const { return dir_ + "/dataset.dat"; }

    // Runs SQL on the file through a second connection; rows joined by '\n', columns by '|'.
    std::string query(const std::string& sql) {
        sqlite3* db = nullptr;
        std::string out;
        // Without SQLITE_OPEN_CREATE a missing store file is reported as a failure; otherwise the
        // query itself would make an empty database.
        if (sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << dbPath();
            // SQLite usually hands out a handle even when opening fails, so it has to be closed
            // here as well; closing null does nothing.
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* st = nullptr;
        // Only the first statement in sql is compiled and run, because the pointer to the
        // remaining text is passed as null.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        } else {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                if (!out.empty()) out += '\n';
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (c > 0) out += '|';
                    // A NULL column yields a null pointer and adds no text, so the row ('a', NULL)
                    // reads "a|".
                    const unsigned char* text = sqlite3_column_text(st, c);
                    if (text) out += reinterpret_cast<const char*>(text);
                }
            }
            // SQLITE_DONE means that the rows ran out; any other code that ends the loop is an
            // error met while stepping.
            if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        }
        // The statement goes before its connection, because sqlite3_close refuses to close while a
        // statement is open. After a failed prepare st is null, which finalize accepts.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // Compares whole lines, so a caller must give the exact text and not a part of it.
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
    // SQLite keeps the statement's text from the table name on as it was written, so even a change
    // of spacing in it fails here.
    EXPECT_EQ(query("select sql from sqlite_master where name='varb'"),
              "CREATE TABLE varb(key text primary key,value text)");
    EXPECT_EQ(query("select count(*) from varb"), "0");
    // A key without a row reads as 0 or as empty text, and the check of lines_ below shows that
    // this is not logged as trouble.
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
        // typeof tells the stored type apart from the value: writing -3 must give "text:-3", where
        // a number column would give "integer:-3".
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
    // Leading blanks and one sign are accepted, then digits up to the first other character:
    // "-0x10" stops at the x and gives 0, "- 4" has no digit after its sign. Values out of range
    // must clamp to the int limits, which the C standard does not promise for atoi itself.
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
    // The count shows that the first row was replaced and not joined by a second; with one
    // matching row, the bare value column is that row's.
    EXPECT_EQ(query("select count(*), value from varb where key='k'"), "1|second");
    EXPECT_EQ(dm_read("k"), "second");
}

TEST_F(StoreTest, QuotesAndLongTextsRoundTripWhole) {
    std::string longKey, longValue;
    for (int i = 0; i < 5000; ++i) {
        longKey += static_cast<char>('a' + i % 26);
        longValue += static_cast<char>('0' + i % 10);
    }
    // The end marks reveal a text cut short anywhere: 5000 + 4 characters make the key 5004 long,
    // and 5000 + 5 make the value 5005, as the length query expects.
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
    // Pasted into a quoted SQL condition, this text would match every row; treated as plain data
    // it is just an absent key.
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
    // raise(abort) takes back only the failing insert. The old 1 can therefore survive a delete
    // made before it only if that delete is rolled back too.
    dm_write("x", 2);
    EXPECT_TRUE(logged("err:blocked when dm_write(x,2)")) << (lines_.empty() ? "" : lines_.front());
    EXPECT_EQ(dm_readint("x"), 1);
    EXPECT_EQ(query("select value from varb where key='x'"), "1");
    // The failed write left no transaction open.
    dm_write("y", 3);
    // The second connection sees committed data only, so finding y here shows that its write was
    // completed and not left inside an open transaction.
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
    // The value is read from the file itself, since the closed store would answer with empty text
    // whatever the file held.
    EXPECT_EQ(query("select value from varb where key='k'"), "7");
}

TEST_F(StoreTest, RestartReadsTheFirstRunsValues) {
    dm_init();
    dm_write("chOren", 1);
    dm_write("stick3", 2);
    dm_write("stick3_bg1_0_x", "412.500000");
    // Closing and opening again makes the reads below depend on the file and not on the state of
    // the first run.
    dm_exit();
    dm_init();
    EXPECT_EQ(dm_readint("chOren"), 1);
    EXPECT_EQ(dm_readint("stick3"), 2);
    EXPECT_EQ(dm_read("stick3_bg1_0_x"), "412.500000");
    EXPECT_EQ(query("select count(*) from varb"), "3");
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, FileLeftWithoutItsTableByAnInterruptedFirstRunStillWorks) {
    // SQLite takes a file of zero bytes for a valid empty database, so this case must be completed
    // in place and not moved aside as damaged.
    std::ofstream(dbPath()).close();  // made, but the table never was
    dm_init();
    dm_write("chOren", 1);
    EXPECT_EQ(dm_readint("chOren"), 1);
    EXPECT_EQ(lines_, std::vector<std::string>{"store " + dbPath() + " had no table yet; made it"});
}

// Binary mode keeps the bytes unchanged for the comparison; a file that cannot be opened gives an
// empty string.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files that are not a store of ours, or are damaged: each is moved aside whole
// and a fresh store starts, said in one line naming both files.
TEST_F(StoreTest, FileThatIsNotOursOrIsCorruptIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    // Makes a function that runs the statements on a given path. It captures the pointer and not
    // the text, so the text must outlive the call: the literals do, and the corrupt case calls its
    // maker at once while rows still exists.
    auto sql = [this](const char* statements) {
        return [this, statements](const std::string& path) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
        };
    };
    const Case cases[] = {
        {"junk", [](const std::string& path) { std::ofstream(path) << "these are not the stickers you saved\n"; },
         "file is not a database"},
        {"foreign", sql("create table people(name text, age integer); insert into people values('x', 7);"),
         "it holds other tables (people)"},
        {"other columns", sql("create table varb(k text primary key, v text); insert into varb values('stick5','3');"),
         "its table varb has the columns (k, v), not (key, value)"},
        {"corrupt page",
         [this, sql](const std::string& path) {
             std::string rows = "begin; create table varb(key text primary key,value text);";
             for (int i = 0; i < 400; ++i) rows += "insert into varb values('stick" + std::to_string(i) + "','12345');";
             rows += "commit;";
             sql(rows.c_str())(path);
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // With SQLite's usual page size of 4096 bytes, this skips the first page with the
             // file header and overwrites the next two. The file still looks like a database, and
             // the damage shows only when its pages are examined. The fixed byte pattern makes the
             // damage the same in each run.
             f.seekp(4096);
             for (int i = 0; i < 8192; ++i) f.put(static_cast<char>((i * 37 + 11) & 0xff));
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        // An empty folder for each case means that the single moved file found below can only come
        // from this one. The store is closed at this point, as each round ends with dm_exit.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        c.make(dbPath());
        // Taken before dm_init, so the later comparison shows that the moved file kept every byte,
        // damage included.
        const std::string original = contentOf(dbPath());
        dm_init();
        ASSERT_EQ(lines_.size(), 1u);
        const std::string& line = lines_.front();
        // rfind with position 0 tests for a prefix: it can match only at the very start of the
        // line.
        EXPECT_EQ(line.rfind("store " + dbPath() + " is not usable: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        std::vector<std::string> aside;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            if (e.path().filename().string().rfind("dataset.dat.broken-", 0) == 0) aside.push_back(e.path().string());
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(line.find("moved it to " + aside.front() + " and started a fresh store"), std::string::npos) << line;
        EXPECT_EQ(contentOf(aside.front()), original);

        // The fresh store is a plain one of ours and keeps what is written.
        EXPECT_EQ(dm_readint("stick5"), 0);
        EXPECT_TRUE(dm_add("stick5", 1));
        dm_exit();
        EXPECT_EQ(query("select key, value from varb"), "stick5|1");
        lines_.clear();
        // The fresh store must pass the same opening check without a word; had it been made in a
        // form that the check rejects, a line would appear here. The message after the macro is
        // evaluated only on failure, so front() is not called on an empty list.
        dm_init();
        EXPECT_TRUE(lines_.empty()) << lines_.front();
        dm_exit();
    }
}

TEST_F(StoreTest, BrokenNamesNeverReuseAnEarlierOne) {
    std::time_t when = 1'800'000'000;  // 2027-01-15 08:00:00 UTC
    std::string first = StoreCheck::brokenName(dbPath(), when);
    EXPECT_EQ(first, dbPath() + ".broken-20270115-080000");
    // The name counts as taken only once a file bears it, so the file is made before asking again
    // for the same second; the second answer then gets "-2".
    std::ofstream(first) << "x";
    EXPECT_EQ(StoreCheck::brokenName(dbPath(), when), first + "-2");
}

// A second connection holds the whole file while an award runs.
class StoreLockTest : public StoreTest {
protected:
    // The lock is taken on the calling thread, so it is already in force when this returns. The
    // new thread then owns the connection: it waits, commits to free the file and closes.
    void holdExclusive(std::chrono::milliseconds howLong) {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        holder_ = std::thread([other, howLong] {
            std::this_thread::sleep_for(howLong);
            sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
    }
    void TearDown() override {
        // Destroying a std::thread that is still joinable ends the whole program, so a test that
        // stopped early is joined here. Joining before the base TearDown also means that the lock
        // is gone when dm_exit runs.
        if (holder_.joinable()) holder_.join();
        StoreTest::TearDown();
    }
    std::thread holder_;
};

// Changes made while another program holds the file: none is lost, each
// reads back at once, and they land in the order they were made once the
// lock is gone; the trouble is said once.
TEST_F(StoreLockTest, ChangesBehindALongLockAreKeptReadBackAndWrittenInOrderAfterIt) {
    dm_init();
    // This value reaches the file before the lock. The first add must then build on it, 41 + 1 =
    // 42, and the second on the change still in memory, 42 + 1 = 43.
    dm_write("stick7", 41);
    holdExclusive(std::chrono::milliseconds(3000));
    int after = 0;
    EXPECT_TRUE(dm_add("stick7", 1, &after));
    EXPECT_EQ(after, 42);
    dm_write("chOren", 1);
    EXPECT_TRUE(dm_add("stick7", 1, &after));
    EXPECT_EQ(after, 43);
    dm_write("chOren", 0);
    // Changes are counted one by one, not per key: two adds and two writes make 4, though only two
    // keys are involved.
    EXPECT_EQ(dm_kept(), 4u);
    EXPECT_EQ(dm_readint("stick7"), 43);
    EXPECT_EQ(dm_readint("chOren"), 0);
    // The join guarantees that the lock has been released, so the flush must succeed at once.
    holder_.join();
    EXPECT_TRUE(dm_flush());
    // The 0 for chOren depends on the order of writing: had its two changes been swapped, the
    // earlier 1 would have won.
    EXPECT_EQ(query("select key, value from varb order by key"), "chOren|0\nstick7|43");
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "store cannot take a change now: database is locked when dm_add(stick7,1); it is kept in "
                          "memory and written when the store can take it",
                          "store took the 4 change(s) kept in memory"}));
}

// A lock at start-up is said as what it is, and what the run changes meanwhile is kept.
TEST_F(StoreLockTest, ALockAtStartUpIsSaidAsOneAndTheRunsChangesAreKept) {
    // A first start and exit create the file and its table, so the lock meets an existing store
    // and not a first run.
    dm_init();
    dm_exit();
    lines_.clear();
    holdExclusive(std::chrono::milliseconds(1500));
    dm_init();
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].rfind("store " + dbPath() + " is held by another program: database is locked; ", 0), 0u)
        << lines_[0];
    dm_write("chOren", 1);
    EXPECT_EQ(dm_readint("chOren"), 1);
    holder_.join();
    EXPECT_TRUE(dm_flush());
    EXPECT_EQ(query("select value from varb where key='chOren'"), "1");
    EXPECT_EQ(lines_.size(), 2u) << "the lock is not said again";
}

// Closing the store gives what is kept one longer try.
TEST_F(StoreLockTest, ChangesKeptWhenTheStoreClosesAreWrittenByItsLastTry) {
    dm_init();
    // The lock must outlast the wait of dm_write, so that the change is kept, yet end within the
    // longer wait of dm_exit; a quarter of that wait leaves room on both sides.
    holdExclusive(std::chrono::milliseconds(kStoreLastWaitMilliseconds / 4));
    dm_write("clearShit", 1);
    EXPECT_EQ(dm_kept(), 1u);
    // Called before the join on purpose: the lock may still be held, so the closing try has to
    // wait it out.
    dm_exit();
    holder_.join();
    EXPECT_EQ(query("select value from varb where key='clearShit'"), "1");
}

TEST_F(StoreTest, AddSaturatesInsteadOfOverflowing) {
    dm_init();
    struct Case {
        const char* stored;
        int delta;
        const char* expected;
    };
    // The stored text is first read as a number, clamped to the int range, and the sum is clamped
    // again: 2147483647 + 1 stays 2147483647, "12abc" + 1 gives 13, and "abc" counts as 0 and
    // gives 1.
    const Case cases[] = {
        {"2147483646", 1, "2147483647"},
        {"2147483647", 1, "2147483647"},
        {"99999999999999999999", 1, "2147483647"},
        {"-2147483648", -1, "-2147483648"},
        {"12abc", 1, "13"},
        {"abc", 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        dm_write("n", c.stored);
        EXPECT_TRUE(dm_add("n", c.delta));
        EXPECT_EQ(query("select value from varb where key='n'"), c.expected);
    }
    // A key without a row counts as 0, so the add creates it with 0 + 1 = 1.
    EXPECT_TRUE(dm_add("absent", 1));
    EXPECT_EQ(dm_readint("absent"), 1);
    EXPECT_TRUE(lines_.empty());
}

TEST(StoreDeathTest, UnopenableDatabaseNamesThePathAndReasonAndExitsWithFailure) {
    std::string dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    // Sets up two mismatches: a plain file where a folder is needed, and a folder bearing the name
    // of the database file.
    std::ofstream(dir + "/plainfile") << "x";
    std::filesystem::create_directories(dir + "/folder/dataset.dat");
    // The path grows by short folder names of 26 letters until it has at least 700 characters, so
    // no single name exceeds what file systems usually allow and only the total is long.
    std::string tooLong = dir;
    while (tooLong.size() < 700) tooLong += "/abcdefghijklmnopqrstuvwxyz";
    std::filesystem::create_directories(tooLong);  // a real folder, only its name is too long for the store
    struct Case {
        std::string writable;
        const char* reason;
    };
    const Case cases[] = {
        {dir + "/missing/dir", "No such file or directory"},
        {dir + "/plainfile", "Not a directory"},
        {dir + "/folder", "Is a directory"},
        {tooLong, "the path is longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string path = c.writable + "/dataset.dat";
        if (path.size() > 200) path = path.substr(0, 100);  // the line holds it whole; the pattern needs less
        // EXPECT_EXIT runs the block in a child process, so neither the exit nor the changed
        // writable folder touches the rest of the run. The pattern is matched against what the
        // child wrote to standard error.
        EXPECT_EXIT(
            {
                eng::Files::setWritableDir(c.writable);
                dm_init();
            },
            ::testing::ExitedWithCode(EXIT_FAILURE),
            "error on db\\.\\. impossible!!! cannot open " + path + ".*: .*" + c.reason);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
