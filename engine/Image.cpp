#include "engine/Image.h"

#include <cstddef>

namespace eng {

Image::Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release)
    : width_(width), height_(height), pitch_(pitch), pixels_(pixels), release_(std::move(release)) {
    // Known once here, on the thread that decoded it, so the frame never has to look.
    opaque_ = pixels_ && width_ > 0 && height_ > 0;
    for (int y = 0; opaque_ && y < height_; ++y) {
        const uint8_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
        uint8_t all = 0xff;
        for (int x = 0; x < width_; ++x) all &= row[4 * x + 3];
        opaque_ = all == 0xff;
    }
}

Image::Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release, bool opaque)
    : width_(width),
      height_(height),
      pitch_(pitch),
      pixels_(pixels),
      opaque_(opaque && pixels && width > 0 && height > 0),
      release_(std::move(release)) {}

Image::~Image() {
    if (release_) release_();
}

}  // namespace eng
