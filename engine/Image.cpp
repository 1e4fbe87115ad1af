#include "engine/Image.h"

namespace eng {

Image::Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release)
    : width_(width), height_(height), pitch_(pitch), pixels_(pixels), release_(std::move(release)) {}

Image::~Image() {
    if (release_) release_();
}

}  // namespace eng
