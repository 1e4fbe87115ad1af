#pragma once
#include "platform/SdlPictureDecoder.h"

namespace platform {

// Decodes the PNGs the asset pack is made of (8-bit RGBA or RGB, not
// interlaced) with libdeflate and a plain unfilter, in about two thirds of
// SDL_image's time for the same pixels. Any other picture, or a PNG it will
// not read, goes to SDL_image. Safe on worker threads.
class PngPictureDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override;
    // From the header of a PNG this decoder reads itself.
    bool measure(const std::string& fullPath, int& width, int& height) override;
    // Read and made ready for several threads to share in the bands between
    // its restart points; null for a file without them.
    std::unique_ptr<eng::SplitDecode> split(const std::string& fullPath) override;

private:
    SdlPictureDecoder others_;
};

}  // namespace platform
