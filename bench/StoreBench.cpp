/*
 * Times the store's dm_write and dm_read against the same work done with statements prepared once
 * on _db_main. The keys are written first, so that reads have rows to find and deletes have rows
 * to remove. Then single writes, single reads and a pass over all the keys are compared, and the
 * pass is also held to a fixed time.
 */
#include "StoreBench.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "ResultTable.h"
#include "SideBySide.h"
#include "store/Store.h"

namespace {

constexpr int kKeys = 1000;  // about what a full sticker book reads

// The limit: the store's own statements, prepared once and reused.
class PreparedStore {
public:
    explicit PreparedStore(sqlite3* db) : db_(db) {
        // Each pair ties a statement's text to the member it fills. The members start null, and
        // sqlite3_finalize accepts null, so the destructor can go over all five even if one was
        // not prepared.
        for (auto [sql, out] :
             {std::pair{"begin", &begin_}, std::pair{"commit", &commit_},
              std::pair{"delete from varb where key=?", &remove_}, std::pair{"insert into varb values(?,?)", &insert_},
              std::pair{"select value from varb where key=?", &select_}}) {
            sqlite3_prepare_v2(db_, sql, -1, out, nullptr);
        }
    }
    ~PreparedStore() {
        for (auto* s : {begin_, commit_, remove_, insert_, select_}) sqlite3_finalize(s);
    }
    PreparedStore(const PreparedStore&) = delete;
    PreparedStore& operator=(const PreparedStore&) = delete;

    // Delete and insert together replace the key's value, and one transaction around them means
    // one commit instead of two.
    void write(const std::string& k, const std::string& v) {
        step(begin_);
        bind(remove_, 1, k);
        step(remove_);
        bind(insert_, 1, k);
        bind(insert_, 2, v);
        step(insert_);
        step(commit_);
    }
    std::string read(const std::string& k) {
        bind(select_, 1, k);
        std::string out;
        if (sqlite3_step(select_) == SQLITE_ROW) {
            auto* t = sqlite3_column_text(select_, 0);
            // The length is asked for after the text, so that it counts the UTF-8 bytes of that
            // form. The copy must come before the reset, which ends the life of t.
            if (t) out.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
        }
        // Without the reset the next bind would be refused, and the open read would linger.
        sqlite3_reset(select_);
        return out;
    }

private:
    static void bind(sqlite3_stmt* s, int i, const std::string& t) {
        sqlite3_bind_text64(s, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    static void step(sqlite3_stmt* s) {
        // Steps to the end, then resets, so that the statement can be bound and run again.
        while (sqlite3_step(s) == SQLITE_ROW) {}
        sqlite3_reset(s);
    }

    sqlite3* db_;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *remove_ = nullptr, *insert_ = nullptr, *select_ = nullptr;
};

std::vector<std::string> stickerKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back("sticker_" + std::to_string(i));
    return keys;
}

}  // namespace

void StoreBench::run(ResultTable& table, int rounds) {
    auto keys = stickerKeys();
    {
        // A scope of its own, so that the filling's statements are finalized before any timing.
        PreparedStore fill(_db_main);
        for (const auto& k : keys) fill.write(k, "1");
    }
    PreparedStore prepared(_db_main);
    size_t next = 0, sink = 0;
    // Both bodies draw on one counter, which wraps after the last key. In the write test the
    // warm-up takes keys 0 and 1, then the first round gives dm_write 2 to 21 and the prepared
    // side 22 to 41.
    auto key = [&] { return keys[next++ % keys.size()]; };

    auto w = SideBySide::compare([&] { dm_write(key(), "2"); }, [&] { prepared.write(key(), "2"); }, rounds, 20);
    table.atMost("store: dm_write vs prepared once", w.subject, w.limit, 1.25);

    // Adding up the sizes keeps the results in use, so that the reads cannot be optimised away.
    auto r = SideBySide::compare([&] { sink += dm_read(key()).size(); }, [&] { sink += prepared.read(key()).size(); },
                                 rounds, 200);
    table.atMost("store: dm_read vs prepared once", r.subject, r.limit, 1.25);

    auto book = SideBySide::compare(
        [&] {
            for (const auto& k : keys) sink += dm_read(k).size();
        },
        [&] {
            for (const auto& k : keys) sink += prepared.read(k).size();
        },
        rounds);
    table.atMost("store: 1,000 dm_read vs prepared once", book.subject, book.limit, 1.25);
    // The subject is in seconds per pass, as calls is left at 1, so it can be set against 0.020
    // directly.
    table.atMost("store: 1,000 dm_read vs 20 ms", book.subject, 0.020, 1.0);
    if (sink == 0) table.note("store: reads returned nothing");
}
