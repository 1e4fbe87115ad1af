#include "store/StoreCheck.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

// A key the game never uses; the probe's row is rolled back at once anyway.
constexpr const char* kProbeKey = "\x01store-check";
// Files SQLite may keep beside the database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

bool damaged(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// Runs a query and collects the first column of every row. rc is the last step's code.
std::vector<std::string> column(sqlite3* db, const char* sql, int& rc) {
    std::vector<std::string> out;
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return out;
}

bool locked(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// A failed read: damage means the file is not usable as it is; anything else
// (another copy holding a lock, an I/O error) is not a reason to move it.
StoreCheck::Result failed(sqlite3* db, int rc) {
    using V = StoreCheck::Verdict;
    V verdict = damaged(rc) ? V::Broken : locked(rc) ? V::Busy : V::Unreadable;
    return {verdict, StoreCheck::reasonOf(db)};
}

// One line, whatever the text held.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Anything at all under the name, a folder or a dangling link included.
bool taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool lower(const std::string& a, const char* b) { return sqlite3_stricmp(a.c_str(), b) == 0; }

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

namespace {

StoreCheck::Result examineOnce(sqlite3* db) {
    using Verdict = StoreCheck::Verdict;
    int rc = SQLITE_OK;
    std::vector<std::string> varb = column(db, "select type from sqlite_master where name='varb' collate nocase", rc);
    if (rc != SQLITE_OK) return failed(db, rc);
    // A view or an index of that name: every write would fail.
    if (!varb.empty() && varb.front() != "table") {
        return {Verdict::Broken, "its varb is a " + varb.front() + ", not a table"};
    }
    std::vector<std::string> tables = column(db, "select name from sqlite_master where type='table'", rc);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (tables.empty()) return {Verdict::Empty, {}};

    std::vector<std::string> columns = column(db, "select name from pragma_table_info('varb')", rc);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (columns.empty()) return {Verdict::Broken, "it holds other tables (" + joined(tables) + "), not the game's"};
    // Rows are written by position and read by name, so both must match.
    if (columns.size() != 2 || !lower(columns[0], "key") || !lower(columns[1], "value")) {
        return {Verdict::Broken, "its table varb has the columns (" + joined(columns) + "), not (key, value)"};
    }

    std::vector<std::string> problems = column(db, "pragma quick_check", rc);
    if (rc != SQLITE_OK) return failed(db, rc);
    if (problems.empty() || problems.front() != "ok") {
        return {Verdict::Broken,
                "it is corrupt (" + oneLine(problems.empty() ? std::string("no answer") : problems.front()) + ")"};
    }

    // A write that is rolled back: a read-only file or folder or a full disk shows here.
    rc = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        return {damaged(rc)  ? Verdict::Broken
                : locked(rc) ? Verdict::Busy
                             : Verdict::Unwritable,
                StoreCheck::reasonOf(db)};
    }
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, "insert or replace into varb values(?,'')", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(statement, 1, kProbeKey, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    StoreCheck::Result result{Verdict::Sound, {}};
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        result = {damaged(rc)  ? Verdict::Broken
                  : locked(rc) ? Verdict::Busy
                               : Verdict::Unwritable,
                  StoreCheck::reasonOf(db)};
    }
    sqlite3_finalize(statement);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    return result;
}

}  // namespace

StoreCheck::Result StoreCheck::examine(sqlite3* db) {
    Result first = examineOnce(db);
    if (first.verdict != Verdict::Broken && first.verdict != Verdict::Unreadable) return first;
    // A file is moved aside only when a second read, itself without error, finds it damaged too.
    return examineOnce(db);
}

std::string StoreCheck::brokenName(const std::string& path, std::time_t now, const char* kind) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = path + "." + kind + "-" + stamp;
    std::string name = base;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool StoreCheck::moveAside(const std::string& path, const std::string& to, std::string& reason) {
    std::vector<const char*> moved;
    for (const char* companion : kCompanions) {
        std::string from = path + companion;
        if (!taken(from)) continue;
        if (std::rename(from.c_str(), (to + companion).c_str()) != 0) {
            reason = "cannot move " + from + ": " + std::strerror(errno);
            for (const char* back : moved) std::rename((to + back).c_str(), (path + back).c_str());
            return false;
        }
        moved.push_back(companion);
    }
    if (std::rename(path.c_str(), to.c_str()) != 0) {
        reason = std::strerror(errno);
        for (const char* back : moved) std::rename((to + back).c_str(), (path + back).c_str());
        return false;
    }
    return true;
}

std::string StoreCheck::reasonOf(sqlite3* db) {
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    // The system's reason is kept from the last failed file call, so it belongs only to these.
    int system = db ? sqlite3_system_errno(db) : 0;
    if (system != 0 && ((code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_CANTOPEN)) {
        reason += std::string(" (") + std::strerror(system) + ")";
    }
    if (code == SQLITE_READONLY_DIRECTORY) reason += " (its folder cannot be written)";
    return oneLine(reason);
}
