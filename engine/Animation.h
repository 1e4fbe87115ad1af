#pragma once
#include <cstddef>
#include <functional>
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
    // Told of each frame as it is shown, by its index, before it is drawn. It
    // may empty the entries of frames that are not shown again: they are skipped.
    std::function<void(size_t index)> showing;
};

}  // namespace eng
