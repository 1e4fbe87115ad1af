/*
 * Turns the played fraction of a timed action into a frame index and puts that frame on the
 * sprite; start keeps the sprite's own frame so that stop can put it back.
 */
#include "engine/Animate.h"

#include <cmath>

#include "engine/Sprite.h"

namespace eng {

namespace {
double lengthOf(const Animation& a) {
    return static_cast<double>(a.frames.size()) * a.secondsPerFrame * (a.loops > 0 ? a.loops : 1);
}
}  // namespace

Animate::Animate(std::shared_ptr<Animation> animation) : TimedAction(lengthOf(*animation)), animation_(animation) {}

void Animate::start(Node* target) {
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->frame() : nullptr;
    shown_ = -1;
    TimedAction::start(target);
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames;
    if (!sprite || frames.empty()) return;
    int loops = animation_->loops > 0 ? animation_->loops : 1;
    int total = static_cast<int>(frames.size()) * loops;
    // The small addend keeps float error from landing one step short: 4 frames and 1 loop at t =
    // 0.5 give 2.0001, so step 2. At t = 1 the step comes out as 4 and is held at 3, the last
    // frame.
    int step = static_cast<int>(std::floor(t * static_cast<float>(total) + 1e-4));
    if (step >= total) step = total - 1;
    if (step < 0) step = 0;
    int index = step % static_cast<int>(frames.size());
    // An emptied entry is passed over, which leaves the previous picture on the sprite.
    if (index != shown_ && frames[static_cast<size_t>(index)]) {
        sprite->setFrame(frames[static_cast<size_t>(index)]);
        shown_ = index;
        if (animation_->showing) animation_->showing(static_cast<size_t>(index));
    }
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->restoreOriginalFrame && original_) sprite->setFrame(original_);
}

}  // namespace eng
