#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "store/Store.h"

// The sticker book's saved placements in the store: per kind and page a
// count and numbered records holding each placed copy's centre. Coordinates
// travel as "%f" text, so files written in that form read back unchanged.
// Every change of the book is one store change: it lands whole or not at all.
class StickerRecords {
public:
    static constexpr int kKinds = 19;
    static constexpr int kPages = 2;
    // No more records than this are read of one kind on one page, whatever
    // count the file holds.
    static constexpr int kMostRecords = 1000;

    // The records that really exist: the stored count, as far as records 1,
    // 2, … are there (either coordinate stored), 0 for a negative count and at
    // most kMostRecords. A new record goes right after these.
    static int count(StoreChange& keys, int sticker, int page);
    static int count(int sticker, int page);
    static void setCount(int sticker, int page, int count);
    static float readX(StoreChange& keys, int sticker, int page, int record);
    static float readY(StoreChange& keys, int sticker, int page, int record);
    static float readX(int sticker, int page, int record);
    static float readY(int sticker, int page, int record);
    static void write(StoreChange& keys, int sticker, int page, int record, eng::Vec2 at);
    static void writeX(int sticker, int page, int record, float x);
    static void writeY(int sticker, int page, int record, float y);
    static void write(int sticker, int page, int record, eng::Vec2 at);

    struct Placed {
        eng::Vec2 at;
        int sticker;
        int record;
    };
    // The stickers a page shows: kind by kind, record by record, leaving out
    // records with both coordinates at 0 or below. Read at one moment.
    static std::vector<Placed> restore(int page);

    // A sticker from the shelf onto the page: one from the stock, the count
    // one up and the new record's centre. Refused when the stock is spent.
    // `record` gets the new record's number, `stock` what is left.
    static StoreOutcome place(int sticker, int page, eng::Vec2 at, int& record, int& stock);
    // Stores a new centre for the record whose x is `fromX`: record `own`
    // when it still holds that x, else the first such. Refused when none
    // does. `record` gets the record moved.
    static StoreOutcome move(int sticker, int page, int own, float fromX, eng::Vec2 to, int& record);
    // Deletes the record found as for move and closes the gap: the later
    // records one number down, the old last slot zeroed, the count one down.
    static StoreOutcome remove(int sticker, int page, int own, float x, int& record);
    // The record found as for move, or 0.
    static int find(StoreChange& keys, int sticker, int page, int own, float x);

    // The stored text of a coordinate ("%f", six digits after the point).
    static std::string format(float value);
    // The leading number of the text as a float; 0 when there is none.
    static float parse(const std::string& text);
    // Whether a stored coordinate is the one this position would be stored as.
    static bool sameCoordinate(float stored, float position);
};
