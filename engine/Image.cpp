/*
 * Wraps decoded pixels and works out, at construction, whether they are all opaque and which box
 * of them is not transparent. One constructor scans the alpha bytes, the other takes the decoder's
 * answer; both set opaque_ before findDrawnBox(), which takes a short cut on it. The pixels are
 * not copied, so they must stay valid until the destructor runs the release callback.
 */
#include "engine/Image.h"

#include <cstddef>

namespace eng {

Image::Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release)
    : width_(width), height_(height), pitch_(pitch), pixels_(pixels), release_(std::move(release)) {
    // Known once here, on the thread that decoded it, so the frame never has to look.
    opaque_ = pixels_ && width_ > 0 && height_ > 0;
    for (int y = 0; opaque_ && y < height_; ++y) {
        // pitch_ counts bytes from row to row. Widening before the multiplication keeps the offset
        // of a large picture from overflowing an int.
        const uint8_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
        uint8_t all = 0xff;
        // The AND stays 0xff only while every alpha is 0xff. It is checked once per row, and the
        // first row that fails ends the scan.
        for (int x = 0; x < width_; ++x) all &= row[4 * x + 3];
        opaque_ = all == 0xff;
    }
    findDrawnBox();
}

Image::Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release, bool opaque)
    : width_(width),
      height_(height),
      pitch_(pitch),
      pixels_(pixels),
      opaque_(opaque && pixels && width > 0 && height > 0),
      release_(std::move(release)) {
    findDrawnBox();
}

// Only the transparent margins are read, so a picture drawn to its edges costs one row.
void Image::findDrawnBox() {
    if (!pixels_ || width_ <= 0 || height_ <= 0) return;
    if (opaque_) {
        drawnBox_ = Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
        return;
    }
    auto alpha = [&](int x, int y) { return pixels_[static_cast<ptrdiff_t>(y) * pitch_ + 4 * x + 3]; };
    auto rowEmpty = [&](int y) {
        for (int x = 0; x < width_; ++x) {
            if (alpha(x, y)) return false;
        }
        return true;
    };
    int top = 0;
    while (top < height_ && rowEmpty(top)) ++top;
    // A wholly transparent picture keeps the empty box. Past this point some pixel has alpha, so
    // the remaining scans stop without a bounds check.
    if (top == height_) return;
    int bottom = height_ - 1;
    while (rowEmpty(bottom)) --bottom;
    auto columnEmpty = [&](int x) {
        for (int y = top; y <= bottom; ++y) {
            if (alpha(x, y)) return false;
        }
        return true;
    };
    int left = 0;
    while (columnEmpty(left)) ++left;
    int right = width_ - 1;
    while (columnEmpty(right)) --right;
    // Both ends are inclusive, hence the + 1: left 2 and right 5 make a width of 4.
    drawnBox_ = Rect(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                     static_cast<float>(bottom - top + 1));
}

Image::~Image() {
    if (release_) release_();
}

}  // namespace eng
