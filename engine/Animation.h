#pragma once
#include <memory>
#include <vector>

#include "engine/SpriteFrame.h"

namespace eng {

// Frames shown in turn, each for secondsPerFrame, the whole list `loops` times.
struct Animation {
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    double secondsPerFrame = 0.1;
    int loops = 1;
    bool restoreOriginalFrame = false;
};

}  // namespace eng
