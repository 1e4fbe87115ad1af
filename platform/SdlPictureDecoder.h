#pragma once
#include "engine/Image.h"

namespace platform {

// Decodes pictures with SDL_image into RGBA pixels. Safe on worker threads.
class SdlPictureDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override;
};

}  // namespace platform
