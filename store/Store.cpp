#include "store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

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

    if (sqlite3_open(path.c_str(), &_db_main) != SQLITE_OK) {
        sqlite3_close(_db_main);
        _db_main = nullptr;
        eng::Log::print("error on db.. impossible!!!");
        std::exit(EXIT_FAILURE);
    }
    // A second copy of the game on the same folder waits for the other's lock instead of failing.
    sqlite3_busy_timeout(_db_main, kStoreBusyMilliseconds);
    // A first run that stopped between making the file and making the table
    // would otherwise leave a store that can never be written.
    sqlite3_exec(_db_main, kCreateTable, nullptr, nullptr, nullptr);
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
