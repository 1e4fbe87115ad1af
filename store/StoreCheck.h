#pragma once
#include <ctime>
#include <string>

// The one look at the saved game at start-up: is the file a store of ours,
// whole, and can it be written? It changes no row; what to do about the
// answer (move the file aside, say it once) is up to the caller.

struct sqlite3;

class StoreCheck {
public:
    enum class Verdict {
        Sound,       // our table, whole, writable
        Empty,       // a database without any table yet, as an interrupted first run leaves it
        Broken,      // not a store of ours, or corrupt, on a second clean read too: to be moved aside
        Unwritable,  // ours and readable, but a write fails
        Busy,        // another program holds it locked for now
        Unreadable,  // reading it fails twice over (an I/O error): to be left alone
    };
    struct Result {
        Verdict verdict;
        std::string reason;  // empty for Sound and Empty
    };

    // Looks twice when the first look fails or finds damage, so that one
    // failed read is never taken for a broken file.
    static Result examine(sqlite3* db);

    // "<path>.<kind>-<UTC time>", with "-2", "-3" … added when that name is taken.
    static std::string brokenName(const std::string& path, std::time_t now, const char* kind = "broken");
    // Renames the file, and any journal it left, to `to`. On failure `reason`
    // says why and nothing has been moved.
    static bool moveAside(const std::string& path, const std::string& to, std::string& reason);
    // The database's message for its last error, with the system's reason
    // when it gave one, on one line.
    static std::string reasonOf(sqlite3* db);
};
