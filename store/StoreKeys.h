#pragma once
#include <string>

// Every key the game keeps in the store. Saved files rely on these exact
// texts, so they are written here once and nowhere else.
class StoreKeys {
public:
    // Non-zero: Chinese names and voices on the map; absent or 0: English.
    static constexpr const char* kLanguage = "chOren";
    // 1 once the guided start of the clear-the-droppings game has been done.
    static constexpr const char* kClearShit = "clearShit";

    // "stick%d": stock of sticker n (1 … 19) not yet placed in the book.
    static std::string stock(int sticker);
    // "stick%d_bg%d": how many placement records sticker n has on page m.
    static std::string placedCount(int sticker, int page);
    // "stick%d_bg%d_%d_x" / "_y": the centre of record k (from 1) of sticker n on page m.
    static std::string placedX(int sticker, int page, int record);
    static std::string placedY(int sticker, int page, int record);
};
