#pragma once
#include "engine/Image.h"

namespace platform {

// Decodes pictures with SDL_image into RGBA pixels. Safe on worker threads.
class SdlPictureDecoder : public eng::PictureDecoder {
public:
    // Starts SDL_image's loaders here, once: starting them lazily on worker threads is not safe.
    SdlPictureDecoder();
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override;

    // No picture of the game is larger on a side.
    static constexpr uint32_t kLargestSide = 4096;
    // A PNG whose header declares more than that: true (and logged when `say`),
    // before anything the size of its pixels is made.
    static bool tooLarge(const std::string& fullPath, bool say = true);
};

}  // namespace platform
