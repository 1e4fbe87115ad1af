#pragma once
#include <string>

// The keys one change of the saved game reads and writes. The store runs a
// change as one transaction, so it lands whole or not at all, and what it
// reads is what it changes: no other copy of the game can write in between.
class StoreChange {
public:
    virtual ~StoreChange() = default;
    // The stored text; empty when the key is absent.
    virtual std::string read(const std::string& key) = 0;
    virtual void write(const std::string& key, const std::string& value) = 0;

    // The leading integer of the stored text (atoi rules), clamped to an int.
    int readInt(const std::string& key);
    void write(const std::string& key, int value) { write(key, std::to_string(value)); }
};
