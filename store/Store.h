#pragma once
#include <string>

// The game's saved state: a flat table of text keys and text values in
// "dataset.dat" in the writable directory. Opened once at start-up and
// kept open for the life of the process. Main thread only.

struct sqlite3;

// The writable directory the database lives in, as the platform reports it.
extern std::string dm_documentdir;
// The open database; null before dm_init and after dm_exit.
extern sqlite3* _db_main;

// How long a call waits for another process's lock before it gives up.
constexpr int kStoreBusyMilliseconds = 5000;

// Opens (on the first run creates) the database and checks it once: a file
// that is not a store of ours or is corrupt is moved aside and a fresh store
// starts; one that cannot be written is logged and the game plays on. Ends
// the process with a failure status, naming the path and the reason, when
// the file cannot be opened at all.
void dm_init();
// Closes the database if it is open.
void dm_exit();

// Stores the value under the key, replacing any earlier value. A failed
// write is logged and keeps the earlier value.
void dm_write(const std::string& key, const std::string& value);
// Stores the decimal text of the value.
void dm_write(const std::string& key, int value);

// The stored text, or the empty text when the key is absent or the read fails.
std::string dm_read(const std::string& key);
// The leading integer of the stored text (atoi rules), 0 when there is none.
int dm_readint(const std::string& key);

// Adds delta to the integer under the key, reading and writing in one
// immediate transaction so that no other process's change is lost between
// the two. The result saturates at INT_MAX and INT_MIN. A read or write that
// fails is logged and changes nothing; then false is returned. On success
// `after` (if given) gets the stored value.
bool dm_add(const std::string& key, int delta, int* after = nullptr);

// Hooks applied to every key and written value, and to every value read.
// Both pass the text through unchanged.
std::string dm_encrypt(const std::string& text);
void dm_decrypt(const std::string& source, std::string& destination);
