#include "stickers/StickerRecords.h"

#include <cstdio>
#include <cstdlib>

#include "store/Store.h"
#include "store/StoreKeys.h"

int StickerRecords::count(int sticker, int page) { return dm_readint(StoreKeys::placedCount(sticker, page)); }

void StickerRecords::setCount(int sticker, int page, int count) {
    dm_write(StoreKeys::placedCount(sticker, page), count);
}

float StickerRecords::readX(int sticker, int page, int record) {
    return parse(dm_read(StoreKeys::placedX(sticker, page, record)));
}

float StickerRecords::readY(int sticker, int page, int record) {
    return parse(dm_read(StoreKeys::placedY(sticker, page, record)));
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

std::string StickerRecords::format(float value) {
    // Wide enough for any float's integer part and the six decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
    return buf;
}

float StickerRecords::parse(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

bool StickerRecords::sameCoordinate(float stored, float position) {
    // Small coordinates lose digits in "%f"; compare what the store would hold.
    return stored == parse(format(position));
}
