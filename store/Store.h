#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "store/StoreChange.h"

// The game's saved state: a flat table of text keys and text values in
// "dataset.dat" in the writable directory. Opened once at start-up and
// kept open for the life of the process. Main thread only.

struct sqlite3;

// The writable directory the database lives in, as the platform reports it.
extern std::string dm_documentdir;
// The open database; null before dm_init and after dm_exit.
extern sqlite3* _db_main;

// How long a call on the main thread waits for another process's lock: about
// a frame. A change that cannot wait longer is kept in memory instead.
constexpr int kStoreBusyMilliseconds = 15;
// How long the last try waits when the store closes, the game being done.
constexpr int kStoreLastWaitMilliseconds = 2000;

// Opens (on the first run creates) the database and checks it once: a file
// that is not a store of ours or is corrupt (twice over, so one failed read
// is not taken for damage) is moved aside and a fresh store starts; one that
// cannot be read or written now is said once and the game plays on. Ends the
// process with a failure status, naming the path and the reason, when the
// file cannot be opened at all.
void dm_init();
// Writes what is still kept in memory (waiting a little longer for it) and
// closes the database if it is open.
void dm_exit();

// What became of a change.
enum class StoreOutcome {
    Written,  // in the file
    Kept,     // the store cannot take it now: kept in memory, read back meanwhile, written in order later
    Refused,  // the change itself found nothing to do; nothing changed
    Failed,   // the store rejects it for good (logged); nothing changed
};

// A change of several keys: reads and writes through the given keys and
// returns false to refuse (then nothing it wrote is kept).
using StoreChangeFn = std::function<bool(StoreChange&)>;

// Runs the change as one immediate transaction. A read or write that fails
// rolls all of it back; when the store cannot take it now (locked, full,
// read-only, an I/O error) the change is kept in memory and run again, in
// order, on the next change and on dm_flush. `what` names it in log lines.
StoreOutcome dm_change(const std::string& what, const StoreChangeFn& change);
// Reads several keys at one moment, what is kept in memory included. When
// the file cannot be read now, the values this run last knew stand in.
void dm_look(const std::function<void(StoreChange&)>& look);
// Writes the kept changes, in order, as far as the store takes them now.
// True when none is left waiting.
bool dm_flush();
// How many changes wait in memory.
size_t dm_kept();

// Stores the value under the key, replacing any earlier value. A write the
// store cannot take now is kept as above; one it rejects is logged and keeps
// the earlier value.
void dm_write(const std::string& key, const std::string& value);
// Stores the decimal text of the value.
void dm_write(const std::string& key, int value);

// The stored text, or the empty text when the key is absent or the read fails.
std::string dm_read(const std::string& key);
// The leading integer of the stored text (atoi rules), 0 when there is none.
int dm_readint(const std::string& key);

// Adds delta to the integer under the key, reading and writing in one
// immediate transaction so that no other process's change is lost between
// the two. The result saturates at INT_MAX and INT_MIN. Kept in memory when
// the store cannot take it now; false only when the store rejects it. On
// success `after` (if given) gets the value it now holds.
bool dm_add(const std::string& key, int delta, int* after = nullptr);

// Hooks applied to every key and written value, and to every value read.
// Both pass the text through unchanged.
std::string dm_encrypt(const std::string& text);
void dm_decrypt(const std::string& source, std::string& destination);
