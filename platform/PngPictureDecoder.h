#pragma once
#include "platform/SdlPictureDecoder.h"

namespace platform {

// Decodes PNG pictures with libspng straight into RGBA pixels, which takes
// about two thirds of SDL_image's time for the same pixels. Anything else,
// or a PNG it will not read, goes to SDL_image. Safe on worker threads.
class PngPictureDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override;

private:
    SdlPictureDecoder others_;
};

}  // namespace platform
