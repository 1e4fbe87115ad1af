/*
 * Builds the store's key texts by filling printf patterns: placedX(3, 1, 2) gives stick3_bg1_2_x.
 */
#include "store/StoreKeys.h"

#include <cstdio>

namespace {
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    // Even three ints of 11 characters each bring the longest pattern to 44 characters, so no key
    // is cut.
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}
}  // namespace

std::string StoreKeys::stock(int sticker) { return format("stick%d", sticker); }
std::string StoreKeys::placedCount(int sticker, int page) { return format("stick%d_bg%d", sticker, page); }
std::string StoreKeys::placedX(int sticker, int page, int record) {
    return format("stick%d_bg%d_%d_x", sticker, page, record);
}
std::string StoreKeys::placedY(int sticker, int page, int record) {
    return format("stick%d_bg%d_%d_y", sticker, page, record);
}
