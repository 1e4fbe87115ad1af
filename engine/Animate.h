/*
 * Declares the sprite animation action, whose clones share one Animation but each keep their own
 * playing state.
 */
#pragma once
#include <memory>

#include "engine/Action.h"
#include "engine/Animation.h"

namespace eng {

// Plays an animation on a sprite.
class Animate : public TimedAction {
public:
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation) {
        return std::make_shared<Animate>(std::move(animation));
    }
    explicit Animate(std::shared_ptr<Animation> animation);
    void start(Node* target) override;
    void stop() override;
    std::shared_ptr<Action> clone() const override { return create(animation_); }
    const Animation& animation() const { return *animation_; }

protected:
    void update(float t) override;

private:
    std::shared_ptr<Animation> animation_;
    std::shared_ptr<SpriteFrame> original_;
    // Index of the frame last set, -1 before the first; while it repeats, the frame is not set and
    // showing is not called again.
    int shown_ = -1;
};

}  // namespace eng
