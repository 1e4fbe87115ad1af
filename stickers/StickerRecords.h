#pragma once
#include <string>

#include "engine/Geometry.h"

// The sticker book's saved placements in the store: per kind and page a
// count and numbered records holding each placed copy's centre. Coordinates
// travel as "%f" text, so files written in that form read back unchanged.
class StickerRecords {
public:
    static constexpr int kKinds = 19;
    static constexpr int kPages = 2;

    static int count(int sticker, int page);
    static void setCount(int sticker, int page, int count);
    static float readX(int sticker, int page, int record);
    static float readY(int sticker, int page, int record);
    static void writeX(int sticker, int page, int record, float x);
    static void writeY(int sticker, int page, int record, float y);
    static void write(int sticker, int page, int record, eng::Vec2 at);

    // The stored text of a coordinate ("%f", six digits after the point).
    static std::string format(float value);
    // The leading number of the text as a float; 0 when there is none.
    static float parse(const std::string& text);
    // Whether a stored coordinate is the one this position would be stored as.
    static bool sameCoordinate(float stored, float position);
};
