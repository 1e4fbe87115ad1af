/*
 * Keeps the placed stickers of each kind and page as numbered x/y text records, from 1 up without
 * gaps, beside a count key. The functions taking a StoreChange work inside a running change or
 * look; the others go to the store themselves. Place, move and remove each do their reading and
 * writing in one dm_change callback, which returns false before its first write when there is
 * nothing to do. They rely on count for how many records are really there and on find for which
 * one is meant.
 */
#include "stickers/StickerRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "store/StoreKeys.h"

namespace {

// What a change found, kept beside it: a change kept in memory runs again later.
struct Found {
    // Numbered from 1; 0 means no record was found or made.
    int record = 0;
    int stock = 0;
};

std::string named(const char* what, int sticker, int page, float x) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s(sticker %d, page %d, x %s)", what, sticker, page,
                  StickerRecords::format(x).c_str());
    return buf;
}

}  // namespace

// The stored count is only an upper bound: counting stops at the first number with neither x nor
// y. With a count of 5 but records 1 and 2 alone, the result is 2. A negative count gives 0.
int StickerRecords::count(StoreChange& keys, int sticker, int page) {
    int stored = std::min(keys.readInt(StoreKeys::placedCount(sticker, page)), kMostRecords);
    int k = 0;
    while (k < stored && (!keys.read(StoreKeys::placedX(sticker, page, k + 1)).empty() ||
                          !keys.read(StoreKeys::placedY(sticker, page, k + 1)).empty())) {
        ++k;
    }
    return k;
}

int StickerRecords::count(int sticker, int page) {
    int n = 0;
    dm_look([&](StoreChange& keys) { n = count(keys, sticker, page); });
    return n;
}

void StickerRecords::setCount(int sticker, int page, int count) {
    dm_write(StoreKeys::placedCount(sticker, page), count);
}

float StickerRecords::readX(StoreChange& keys, int sticker, int page, int record) {
    return parse(keys.read(StoreKeys::placedX(sticker, page, record)));
}

float StickerRecords::readY(StoreChange& keys, int sticker, int page, int record) {
    return parse(keys.read(StoreKeys::placedY(sticker, page, record)));
}

float StickerRecords::readX(int sticker, int page, int record) {
    return parse(dm_read(StoreKeys::placedX(sticker, page, record)));
}

float StickerRecords::readY(int sticker, int page, int record) {
    return parse(dm_read(StoreKeys::placedY(sticker, page, record)));
}

void StickerRecords::write(StoreChange& keys, int sticker, int page, int record, eng::Vec2 at) {
    keys.write(StoreKeys::placedX(sticker, page, record), format(at.x));
    keys.write(StoreKeys::placedY(sticker, page, record), format(at.y));
}

void StickerRecords::writeX(int sticker, int page, int record, float x) {
    dm_write(StoreKeys::placedX(sticker, page, record), format(x));
}

void StickerRecords::writeY(int sticker, int page, int record, float y) {
    dm_write(StoreKeys::placedY(sticker, page, record), format(y));
}

void StickerRecords::write(int sticker, int page, int record, eng::Vec2 at) {
    writeX(sticker, page, record, at.x);
    writeY(sticker, page, record, at.y);
}

std::vector<StickerRecords::Placed> StickerRecords::restore(int page) {
    std::vector<Placed> out;
    dm_look([&](StoreChange& keys) {
        // Starts afresh so that a repeated run of the callback cannot list stickers twice.
        out.clear();
        for (int n = 1; n <= kKinds; ++n) {
            int records = count(keys, n, page);
            for (int k = 1; k <= records; ++k) {
                float x = readX(keys, n, page, k);
                float y = readY(keys, n, page, k);
                // A record with neither coordinate above zero is left out, but k still advances,
                // so each entry carries its true record number.
                if (x > 0 || y > 0) out.push_back({eng::Vec2(x, y), n, k});
            }
        }
    });
    return out;
}

// Tries the caller's own number first, since copies of one kind may share an x. An own of 0, or
// one whose x no longer matches, falls back to the lowest record with that x; 0 means none.
int StickerRecords::find(StoreChange& keys, int sticker, int page, int own, float x) {
    int records = count(keys, sticker, page);
    if (own >= 1 && own <= records && sameCoordinate(readX(keys, sticker, page, own), x)) return own;
    for (int k = 1; k <= records; ++k) {
        if (sameCoordinate(readX(keys, sticker, page, k), x)) return k;
    }
    return 0;
}

StoreOutcome StickerRecords::place(int sticker, int page, eng::Vec2 at, int& record, int& stock) {
    // Shared and captured by value, so the callback can still write here if it runs after this
    // function has returned.
    auto found = std::make_shared<Found>();
    StoreOutcome outcome = dm_change(named("place", sticker, page, at.x), [=](StoreChange& keys) {
        int left = keys.readInt(StoreKeys::stock(sticker));
        found->stock = std::max(left, 0);
        if (left < 1) return false;
        // Uses the checked count, so a count key that was too high is corrected by the write
        // below: 5 stored with 2 present makes this record 3 and the count 3.
        int k = count(keys, sticker, page) + 1;
        keys.write(StoreKeys::stock(sticker), left - 1);
        keys.write(StoreKeys::placedCount(sticker, page), k);
        write(keys, sticker, page, k, at);
        *found = {k, left - 1};
        return true;
    });
    record = found->record;
    stock = found->stock;
    return outcome;
}

StoreOutcome StickerRecords::move(int sticker, int page, int own, float fromX, eng::Vec2 to, int& record) {
    auto found = std::make_shared<Found>();
    StoreOutcome outcome = dm_change(named("move", sticker, page, fromX), [=](StoreChange& keys) {
        found->record = find(keys, sticker, page, own, fromX);
        if (found->record == 0) return false;
        write(keys, sticker, page, found->record, to);
        return true;
    });
    record = found->record;
    return outcome;
}

StoreOutcome StickerRecords::remove(int sticker, int page, int own, float x, int& record) {
    auto found = std::make_shared<Found>();
    StoreOutcome outcome = dm_change(named("delete", sticker, page, x), [=](StoreChange& keys) {
        int records = count(keys, sticker, page);
        int k = find(keys, sticker, page, own, x);
        found->record = k;
        if (k == 0) return false;
        // Closes the gap in ascending order, so each record is read before it is overwritten.
        // Deleting 2 of 4 copies 3 to 2 and 4 to 3, then zeroes 4 and stores a count of 3. Numbers
        // above the deleted one drop by one, so any a caller remembers must follow.
        for (int i = k; i < records; ++i) {
            write(keys, sticker, page, i,
                  eng::Vec2(readX(keys, sticker, page, i + 1), readY(keys, sticker, page, i + 1)));
        }
        write(keys, sticker, page, records, eng::Vec2(0, 0));
        keys.write(StoreKeys::placedCount(sticker, page), records - 1);
        return true;
    });
    record = found->record;
    return outcome;
}

std::string StickerRecords::format(float value) {
    // Wide enough for any float's integer part and the six decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return buf;
}

// Text without a number, including a missing record's empty text, gives 0.
float StickerRecords::parse(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// For example, 0.1234567 is stored as "0.123457" and would not equal itself when read back;
// sending position through the same text makes them match.
bool StickerRecords::sameCoordinate(float stored, float position) {
    // Small coordinates lose digits in "%f"; compare what the store would hold.
    return stored == parse(format(position));
}
