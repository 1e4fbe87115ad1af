#pragma once
#include <memory>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace eng {

// A rectangle of a texture, in the texture's pixels with the origin at its top left.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;
};

}  // namespace eng
