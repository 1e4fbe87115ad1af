#include "store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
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
// no text can change what the statement does. SQLITE_OK, or the database's
// code with its reason in `error`.
int run(const char* sql, std::initializer_list<const std::string*> texts, std::string& error) {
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
    if (!ok) {
        rc = sqlite3_extended_errcode(_db_main);
        error = StoreCheck::reasonOf(_db_main);
    }
    // Ready for the next use, holding no lock and no copy of the texts meanwhile.
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    return ok ? SQLITE_OK : rc;
}

// Codes that say the store cannot take a change now, not that the change is wrong.
bool notNow(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_NOTADB:
        case SQLITE_PERM:
            return true;
        default:
            return false;
    }
}

// After a lock outlasted the wait, the file is left alone for a moment, so a
// screen that reads many keys does not wait once per key.
using Clock = std::chrono::steady_clock;
constexpr auto kLeaveLockedFileAlone = std::chrono::milliseconds(250);
Clock::time_point quietUntil{};
std::string quietReason;

void noteFailure(int code, const std::string& reason) {
    int primary = code & 0xff;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) return;
    quietUntil = Clock::now() + kLeaveLockedFileAlone;
    quietReason = reason;
}

bool leftAlone() { return Clock::now() < quietUntil; }

// Set while a change is run in memory because the file could not take it.
bool inMemoryNow = false;

// Every value this run has read from the file or written to it: what the
// game shows while the file cannot be read.
std::unordered_map<std::string, std::string> known;
// Said once per spell of failed reads.
bool readFailureSaid = false;

// One read from the file. False, with the code and reason, when it failed.
bool readFile(const std::string& key, std::string& value, bool inTransaction, int& code, std::string& error) {
    if (_db_main == nullptr) {
        code = SQLITE_CANTOPEN;
        error = "the store is not open";
        return false;
    }
    if (!inTransaction && leftAlone()) {
        code = SQLITE_BUSY;
        error = quietReason;
        return false;
    }
    std::string k = dm_encrypt(key);
    std::string stored;
    int rc = SQLITE_OK;
    sqlite3_stmt* statement = statementFor("select value from varb where key=?", rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text64(statement, 1, k.data(), k.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        if (text != nullptr) {
            stored.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        }
    } else if (!ok) {
        code = sqlite3_extended_errcode(_db_main);
        error = StoreCheck::reasonOf(_db_main);
    }
    if (statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (!ok) {
        noteFailure(code, error);
        return false;
    }
    dm_decrypt(stored, value);
    known[key] = value;
    readFailureSaid = false;
    return true;
}

// The file's value, or when it cannot be read now the one this run last knew.
std::string fileOrKnown(const std::string& key) {
    std::string value, error;
    int code = SQLITE_OK;
    if (_db_main == nullptr) return {};
    if (readFile(key, value, false, code, error)) return value;
    // While a change is worked out in memory its own line says why.
    if (!readFailureSaid && !inMemoryNow) {
        readFailureSaid = true;
        if (notNow(code)) {
            eng::Log::print("store cannot be read now: %s when dm_read(%s); the game goes on with what it last read",
                            error.c_str(), key.c_str());
        } else {
            eng::Log::print("err:%s when dm_read(%s)", error.c_str(), key.c_str());
        }
    }
    auto it = known.find(key);
    return it == known.end() ? std::string{} : it->second;
}

// Inside the open transaction: reads see the change's own writes, and the
// first failure abandons the change.
class InFile : public StoreChange {
public:
    std::string read(const std::string& key) override {
        if (failed) return {};
        if (auto w = written.find(key); w != written.end()) return w->second;
        std::string value;
        if (!readFile(key, value, true, code, error)) failed = true;
        return value;
    }
    void write(const std::string& key, const std::string& value) override {
        if (failed) return;
        std::string k = dm_encrypt(key);
        std::string v = dm_encrypt(value);
        int rc = run("delete from varb where key=?", {&k}, error);
        if (rc == SQLITE_OK) rc = run("insert into varb values(?,?)", {&k, &v}, error);
        if (rc != SQLITE_OK) {
            failed = true;
            code = rc;
            return;
        }
        written[key] = value;
    }
    using StoreChange::write;

    bool failed = false;
    int code = SQLITE_OK;
    std::string error;
    std::map<std::string, std::string> written;
};

// Over the file, or what this run last knew of it, and the writes of the
// changes kept in memory; this change's own writes stay in `written`.
class InMemory : public StoreChange {
public:
    explicit InMemory(const std::map<std::string, std::string>* below) : below_(below) {}
    std::string read(const std::string& key) override {
        if (auto w = written.find(key); w != written.end()) return w->second;
        if (below_) {
            if (auto b = below_->find(key); b != below_->end()) return b->second;
        }
        return fileOrKnown(key);
    }
    void write(const std::string& key, const std::string& value) override { written[key] = value; }
    using StoreChange::write;

    std::map<std::string, std::string> written;

private:
    const std::map<std::string, std::string>* below_;
};

// Changes the store could not take yet, in the order they were made.
struct KeptChange {
    std::string what;
    StoreChangeFn change;
};
std::deque<KeptChange> kept;
// What the kept changes write, over the file: worked out when first needed.
std::optional<std::map<std::string, std::string>> keptWrites;
// Why the store last could not take a change.
std::string notNowReason;
// The store's trouble is said once, until it has taken everything again.
bool troubleSaid = false;
size_t keptInSpell = 0;

const std::map<std::string, std::string>& overKept() {
    if (!keptWrites) {
        std::map<std::string, std::string> over;
        inMemoryNow = true;
        for (const auto& k : kept) {
            InMemory view(&over);
            if (!k.change(view)) continue;
            for (auto& [key, value] : view.written) over[key] = value;
        }
        inMemoryNow = false;
        keptWrites = std::move(over);
    }
    return *keptWrites;
}

enum class Attempt { Written, Refused, Rejected, NotNow };

Attempt attempt(const StoreChangeFn& change, std::string& error) {
    if (_db_main == nullptr) {
        error = "database not open";
        return Attempt::Rejected;
    }
    if (leftAlone()) {
        error = quietReason;
        return Attempt::NotNow;
    }
    int rc = run("begin immediate", {}, error);
    if (rc != SQLITE_OK) {
        noteFailure(rc, error);
        return notNow(rc) ? Attempt::NotNow : Attempt::Rejected;
    }
    InFile file;
    bool wanted = change(file);
    if (!file.failed && wanted) {
        rc = run("commit", {}, file.error);
        if (rc == SQLITE_OK) {
            for (auto& [key, value] : file.written) known[key] = value;
            return Attempt::Written;
        }
        file.failed = true;
        file.code = rc;
    }
    std::string ignored;
    if (!sqlite3_get_autocommit(_db_main)) run("rollback", {}, ignored);
    if (!file.failed) return Attempt::Refused;
    error = file.error;
    noteFailure(file.code, error);
    return notNow(file.code) ? Attempt::NotNow : Attempt::Rejected;
}

}  // namespace

namespace {

// Opens the file for the rest of the run; a file that cannot be opened at all
// ends the process, naming the path and the reason. Null, with the reason,
// when reading it fails twice.
sqlite3* openOrEnd(const std::string& path, std::string& reason) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(path.c_str(), &db);
    if (rc != SQLITE_OK && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR) {
        // Opening reads the file's first page: one failed read is worth a second try.
        sqlite3_close(db);
        db = nullptr;
        rc = sqlite3_open(path.c_str(), &db);
    }
    if (rc != SQLITE_OK && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR) {
        // The file is there but cannot be read now: the caller plays on from memory.
        reason = StoreCheck::reasonOf(db);
        sqlite3_close(db);
        return nullptr;
    }
    if (rc != SQLITE_OK) {
        reason = StoreCheck::reasonOf(db);
        // SQLite refuses a long path itself, and what the system last said is then beside the point.
        const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (vfs && path.size() >= static_cast<size_t>(vfs->mxPathname)) {
            reason = "the path is longer than the " + std::to_string(vfs->mxPathname) + " bytes the store can open";
        }
        eng::Log::print("error on db.. impossible!!! cannot open %s: %s", path.c_str(), reason.c_str());
        sqlite3_close(db);
        std::exit(EXIT_FAILURE);
    }
    // A second copy of the game on the same folder waits for the other's lock,
    // but only about a frame: what cannot wait is kept in memory.
    sqlite3_busy_timeout(db, kStoreBusyMilliseconds);
    return db;
}

// A store with nothing kept, for a run whose file cannot be used as it is.
sqlite3* openInMemory() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    return db;
}

constexpr const char* kKeptInMemory = "the game plays on and keeps its changes in memory until the store can take them";

}  // namespace

void dm_init() {
    dm_exit();  // opening again must not leak the earlier handle
    // Whatever ends the process, what is still kept gets its last try.
    static const bool lastTry = std::atexit([] { dm_exit(); }) == 0;
    (void)lastTry;
    dm_documentdir = eng::Files::writableDir();
    std::string path = dm_documentdir + "/dataset.dat";

    if (!eng::Files::exists(path)) {
        sqlite3* first = nullptr;
        if (sqlite3_open(path.c_str(), &first) == SQLITE_OK) {
            sqlite3_exec(first, kCreateTable, nullptr, nullptr, nullptr);
        }
        sqlite3_close(first);
    }
    std::string unread;
    _db_main = openOrEnd(path, unread);

    // Said once here, so a store that keeps nothing is never a silent surprise.
    StoreCheck::Result check =
        _db_main ? StoreCheck::examine(_db_main) : StoreCheck::Result{StoreCheck::Verdict::Unreadable, unread};
    switch (check.verdict) {
        case StoreCheck::Verdict::Sound:
            break;
        case StoreCheck::Verdict::Empty:
            // An interrupted first run leaves the file without its table.
            if (sqlite3_exec(_db_main, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK) {
                eng::Log::print("store %s had no table yet; made it", path.c_str());
            } else {
                eng::Log::print("store %s cannot be written: %s; %s", path.c_str(),
                                StoreCheck::reasonOf(_db_main).c_str(), kKeptInMemory);
                troubleSaid = true;
            }
            break;
        case StoreCheck::Verdict::Unwritable:
            eng::Log::print("store %s cannot be written: %s; %s", path.c_str(), check.reason.c_str(), kKeptInMemory);
            troubleSaid = true;
            break;
        case StoreCheck::Verdict::Busy:
            eng::Log::print("store %s is held by another program: %s; %s", path.c_str(), check.reason.c_str(),
                            kKeptInMemory);
            troubleSaid = true;
            break;
        case StoreCheck::Verdict::Unreadable:
            dm_exit();
            eng::Log::print(
                "store %s cannot be read: %s; it is left as it is and the game plays on from memory, keeping "
                "nothing of this run",
                path.c_str(), check.reason.c_str());
            _db_main = openInMemory();
            break;
        case StoreCheck::Verdict::Broken: {
            dm_exit();
            std::string aside = StoreCheck::brokenName(path, std::time(nullptr));
            std::string why;
            if (StoreCheck::moveAside(path, aside, why)) {
                eng::Log::print("store %s is not usable: %s; moved it to %s and started a fresh store", path.c_str(),
                                check.reason.c_str(), aside.c_str());
                sqlite3* first = openOrEnd(path, unread);
                if (first == nullptr) first = openInMemory();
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
    if (_db_main != nullptr && !kept.empty()) {
        // The game is done: its last changes are worth a longer wait.
        sqlite3_busy_timeout(_db_main, kStoreLastWaitMilliseconds);
        quietUntil = {};
        if (!dm_flush()) {
            eng::Log::print("err:%s; %zu change(s) of this run could not be written before the store closed",
                            notNowReason.c_str(), kept.size());
        }
    }
    kept.clear();
    keptWrites.reset();
    known.clear();
    troubleSaid = readFailureSaid = false;
    keptInSpell = 0;
    quietUntil = {};
    if (_db_main == nullptr) return;
    finalizePrepared();
    sqlite3_close_v2(_db_main);
    _db_main = nullptr;
}

bool dm_flush() {
    while (!kept.empty()) {
        std::string error;
        Attempt a = attempt(kept.front().change, error);
        if (a == Attempt::NotNow) {
            notNowReason = error;
            return false;
        }
        if (a == Attempt::Refused) {
            eng::Log::print("a change kept in memory no longer applies and is dropped: %s", kept.front().what.c_str());
        } else if (a == Attempt::Rejected) {
            eng::Log::print("err:%s when %s", error.c_str(), kept.front().what.c_str());
        }
        kept.pop_front();
        keptWrites.reset();
    }
    if (keptInSpell > 0) {
        eng::Log::print("store took the %zu change(s) kept in memory", keptInSpell);
        keptInSpell = 0;
        troubleSaid = false;
    }
    return true;
}

size_t dm_kept() { return kept.size(); }

StoreOutcome dm_change(const std::string& what, const StoreChangeFn& change) {
    // Earlier changes first, so they land in the order they were made.
    if (dm_flush()) {
        std::string error;
        switch (attempt(change, error)) {
            case Attempt::Written:
                troubleSaid = false;  // the store takes changes again: new trouble is worth a line
                return StoreOutcome::Written;
            case Attempt::Refused:
                return StoreOutcome::Refused;
            case Attempt::Rejected:
                eng::Log::print("err:%s when %s", error.c_str(), what.c_str());
                return StoreOutcome::Failed;
            case Attempt::NotNow:
                notNowReason = error;
                break;
        }
    }
    // Not now: on top of what is already kept, so it sees the earlier changes.
    InMemory view(&overKept());
    inMemoryNow = true;
    bool wanted = change(view);
    inMemoryNow = false;
    if (!wanted) return StoreOutcome::Refused;
    kept.push_back({what, change});
    ++keptInSpell;
    for (auto& [key, value] : view.written) (*keptWrites)[key] = value;
    if (!troubleSaid) {
        troubleSaid = true;
        eng::Log::print(
            "store cannot take a change now: %s when %s; it is kept in memory and written when the "
            "store can take it",
            notNowReason.c_str(), what.c_str());
    }
    return StoreOutcome::Kept;
}

void dm_look(const std::function<void(StoreChange&)>& look) {
    if (kept.empty() && _db_main != nullptr && !leftAlone()) {
        // One read transaction: one lock for all the keys, and all from one moment.
        std::string error, ignored;
        if (run("begin", {}, error) == SQLITE_OK) {
            InFile file;
            look(file);
            if (!sqlite3_get_autocommit(_db_main)) run("rollback", {}, ignored);
            if (!file.failed) return;
            noteFailure(file.code, file.error);
        }
    }
    InMemory view(kept.empty() ? nullptr : &overKept());
    look(view);
}

void dm_write(const std::string& key, const std::string& value) {
    dm_change("dm_write(" + key + "," + value + ")", [key, value](StoreChange& keys) {
        keys.write(key, value);
        return true;
    });
}

void dm_write(const std::string& key, int value) { dm_write(key, std::to_string(value)); }

bool dm_add(const std::string& key, int delta, int* after) {
    // The change may run again later from memory, so it keeps its result itself.
    auto result = std::make_shared<int>(0);
    StoreOutcome outcome =
        dm_change("dm_add(" + key + "," + std::to_string(delta) + ")", [key, delta, result](StoreChange& keys) {
            // Clamped first, so a huge stored number cannot overflow the sum below.
            long long sum = static_cast<long long>(keys.readInt(key)) + delta;
            *result = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
            keys.write(key, *result);
            return true;
        });
    if (outcome == StoreOutcome::Failed) return false;
    if (after) *after = *result;
    return true;
}

std::string dm_read(const std::string& key) {
    if (!kept.empty()) {
        const auto& over = overKept();
        if (auto it = over.find(key); it != over.end()) return it->second;
    }
    return fileOrKnown(key);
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
