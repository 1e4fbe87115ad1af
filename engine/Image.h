#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/SplitDecode.h"

namespace eng {

// Decoded pixels, 8-bit RGBA in memory order, rows top to bottom.
class Image {
public:
    Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release);
    // When the decoder already knows whether every pixel is opaque.
    Image(int width, int height, int pitch, const uint8_t* pixels, std::function<void()> release, bool opaque);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    const uint8_t* pixels() const { return pixels_; }
    // Every pixel fully covers what lies under it, so drawing needs no blending.
    bool opaque() const { return opaque_; }
    // The smallest rectangle, in pixels from the top left, holding every pixel
    // that is not wholly transparent; empty when there is none.
    Rect drawnBox() const { return drawnBox_; }

private:
    int width_, height_, pitch_;
    const uint8_t* pixels_;
    bool opaque_ = false;
    Rect drawnBox_;
    std::function<void()> release_;
    void findDrawnBox();
};

// Turns a picture file into pixels. Must be safe to call from worker threads.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    virtual std::shared_ptr<Image> decode(const std::string& fullPath) = 0;
    // The picture's size without decoding it, when the format tells it cheaply.
    virtual bool measure(const std::string& /*fullPath*/, int& /*width*/, int& /*height*/) { return false; }
    // The picture read and made ready to be decoded in parts by several
    // threads (see SplitDecode); null when it cannot be split.
    virtual std::unique_ptr<SplitDecode> split(const std::string& /*fullPath*/) { return nullptr; }
};

}  // namespace eng
