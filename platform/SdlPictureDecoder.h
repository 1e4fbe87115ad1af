#pragma once
#include "engine/Image.h"

namespace platform {

// Decodes pictures with SDL_image into RGBA pixels. Safe on worker threads.
class SdlPictureDecoder : public eng::PictureDecoder {
public:
    // Starts SDL_image's loaders here, once: starting them lazily on worker threads is not safe.
    SdlPictureDecoder();
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override;
};

}  // namespace platform
