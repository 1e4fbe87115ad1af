#pragma once
#include <memory>
#include <string>

#include "engine/Image.h"

// libspng, the other fast PNG decoder in Debian, decoding to the same RGBA pixels.
class SpngDecoder : public eng::PictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& path) override;
};
