#include "store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "store/StoreCheck.h"

std::string dm_documentdir;
sqlite3* _db_main = nullptr;

namespace {

// Existing save files were made by exactly this statement; keep it as it is.
constexpr const char* kCreateTable = "create table if not exists varb(key text primary key,value text)";

// Statements are prepared once per open database and then reused, so a
// full sticker book's reads do not pay for parsing each time. dm_exit
// finalises them before the database closes.
std::vector<std::pair<std::string, sqlite3_stmt*>> prepared;

// The ready statement for this text, or null with the database's code in `rc`.
sqlite3_stmt* statementFor(const char* sql, int& rc) {
    for (const auto& [text, statement] : prepared) {
        if (text == sql) {
            rc = SQLITE_OK;
            return statement;
        }
    }
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(_db_main, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    prepared.emplace_back(sql, statement);
    return statement;
}

void finalizePrepared() {
    for (auto& [text, statement] : prepared) sqlite3_finalize(statement);
    prepared.clear();
}

// Runs one statement to its end on the open database, with the texts bound to
// its parameters in order. Keys and values only ever travel as parameters, so
// no text can change what the statement does. On failure `error` gets the
// database's message.
bool run(const char* sql, std::initializer_list<const std::string*> texts, std::string& error) {
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = statementFor(sql, rc);
    int index = 1;
    for (const std::string* text : texts) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_bind_text64(statement, index++, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {}
    }
    bool ok = rc == SQLITE_OK || rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(_db_main);
    // Ready for the next use, holding no lock and no copy of the texts meanwhile.
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    return ok;
}

}  // namespace

namespace {

// Opens the file for the rest of the run; a file that cannot be opened at all
// ends the process, naming the path and the reason.
sqlite3* openOrEnd(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string reason = StoreCheck::reasonOf(db);
        // SQLite refuses a long path itself, and what the system last said is then beside the point.
        const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (vfs && path.size() >= static_cast<size_t>(vfs->mxPathname)) {
            reason = "the path is longer than the " + std::to_string(vfs->mxPathname) + " bytes the store can open";
        }
        eng::Log::print("error on db.. impossible!!! cannot open %s: %s", path.c_str(), reason.c_str());
        sqlite3_close(db);
        std::exit(EXIT_FAILURE);
    }
    // A second copy of the game on the same folder waits for the other's lock instead of failing.
    sqlite3_busy_timeout(db, kStoreBusyMilliseconds);
    return db;
}

// A store with nothing kept, for a run whose file is broken and cannot be moved aside.
sqlite3* openInMemory() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

void dm_init() {
    dm_exit();  // opening again must not leak the earlier handle
    dm_documentdir = eng::Files::writableDir();
    std::string path = dm_documentdir + "/dataset.dat";

    if (!eng::Files::exists(path)) {
        sqlite3* first = nullptr;
        if (sqlite3_open(path.c_str(), &first) == SQLITE_OK) {
            sqlite3_exec(first, kCreateTable, nullptr, nullptr, nullptr);
        }
        sqlite3_close(first);
    }
    _db_main = openOrEnd(path);

    // Said once here, so a store that keeps nothing is never a silent surprise.
    StoreCheck::Result check = StoreCheck::examine(_db_main);
    switch (check.verdict) {
        case StoreCheck::Verdict::Sound:
            break;
        case StoreCheck::Verdict::Empty:
            // An interrupted first run leaves the file without its table.
            if (sqlite3_exec(_db_main, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
                eng::Log::print("store %s had no table yet; made it", path.c_str());
            } else {
                eng::Log::print("store %s cannot be written: %s; the game plays on without keeping anything",
                                path.c_str(), StoreCheck::reasonOf(_db_main).c_str());
            }
            break;
        case StoreCheck::Verdict::Unwritable:
            eng::Log::print("store %s cannot be written: %s; the game plays on without keeping anything", path.c_str(),
                            check.reason.c_str());
            break;
        case StoreCheck::Verdict::Broken: {
            dm_exit();
            std::string aside = StoreCheck::brokenName(path, std::time(nullptr));
            std::string why;
            if (StoreCheck::moveAside(path, aside, why)) {
                eng::Log::print("store %s is not usable: %s; moved it to %s and started a fresh store", path.c_str(),
                                check.reason.c_str(), aside.c_str());
                sqlite3* first = openOrEnd(path);
                sqlite3_exec(first, kCreateTable, nullptr, nullptr, nullptr);
                _db_main = first;
            } else {
                eng::Log::print(
                    "store %s is not usable: %s; it cannot be moved aside (%s), so it is left as it is "
                    "and the game plays on without keeping anything",
                    path.c_str(), check.reason.c_str(), why.c_str());
                _db_main = openInMemory();
            }
            break;
        }
    }
}

void dm_exit() {
    if (_db_main == nullptr) return;
    finalizePrepared();
    sqlite3_close_v2(_db_main);
    _db_main = nullptr;
}

void dm_write(const std::string& key, const std::string& value) {
    std::string k = dm_encrypt(key);
    std::string v = dm_encrypt(value);
    std::string error;
    if (_db_main == nullptr) {
        error = "database not open";
    } else if (run("begin", {}, error)) {
        // One transaction, so a failed insert gives back the deleted row.
        // A failed delete is not reported: the insert then fails on the old row.
        std::string ignored;
        run("delete from varb where key=?", {&k}, ignored);
        if (run("insert into varb values(?,?)", {&k, &v}, error) && run("commit", {}, error)) return;
        if (!sqlite3_get_autocommit(_db_main)) run("rollback", {}, ignored);
    }
    eng::Log::print("err:%s when dm_write(%s,%s)", error.c_str(), key.c_str(), value.c_str());
}

void dm_write(const std::string& key, int value) { dm_write(key, std::to_string(value)); }

bool dm_add(const std::string& key, int delta, int* after) {
    std::string k = dm_encrypt(key);
    std::string error;
    std::string ignored;
    if (_db_main == nullptr) {
        error = "database not open";
    } else if (run("begin immediate", {}, error)) {
        int rc = SQLITE_OK;
        sqlite3_stmt* statement = statementFor("select value from varb where key=?", rc);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text64(statement, 1, k.data(), k.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        long long old = 0;
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            std::string stored;
            if (text)
                stored.assign(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            std::string value;
            dm_decrypt(stored, value);
            // Clamped first, so a huge stored number cannot overflow the sum below.
            old = std::clamp<long long>(std::strtoll(value.c_str(), nullptr, 10), INT_MIN, INT_MAX);
        }
        bool read = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (!read) error = sqlite3_errmsg(_db_main);
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
        if (read) {
            long long sum = old + delta;
            if (sum > INT_MAX) sum = INT_MAX;
            if (sum < INT_MIN) sum = INT_MIN;
            std::string v = dm_encrypt(std::to_string(sum));
            run("delete from varb where key=?", {&k}, ignored);
            if (run("insert into varb values(?,?)", {&k, &v}, error) && run("commit", {}, error)) {
                if (after) *after = static_cast<int>(sum);
                return true;
            }
        }
        if (!sqlite3_get_autocommit(_db_main)) run("rollback", {}, ignored);
    }
    // A failed read is never taken as 0: the count stays as it was.
    eng::Log::print("err:%s when dm_add(%s,%d)", error.c_str(), key.c_str(), delta);
    return false;
}

std::string dm_read(const std::string& key) {
    if (_db_main == nullptr) return {};
    std::string k = dm_encrypt(key);
    std::string stored;
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = statementFor("select value from varb where key=?", rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text64(statement, 1, k.data(), k.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (text != nullptr) {
            stored.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
    } else if (rc != SQLITE_DONE) {
        // An absent key is the starting state; anything else is worth a line.
        eng::Log::print("err:%s when dm_read(%s)", sqlite3_errmsg(_db_main), key.c_str());
    }
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    std::string value;
    dm_decrypt(stored, value);
    return value;
}

int dm_readint(const std::string& key) {
    std::string text = dm_read(key);
    if (text.empty()) return 0;
    // atoi's rules, but a number too big for an int is clamped rather than undefined.
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

std::string dm_encrypt(const std::string& text) { return text; }

void dm_decrypt(const std::string& source, std::string& destination) { destination = source; }
