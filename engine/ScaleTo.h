/*
 * A timed change of scale with a goal for each axis.
 */
#pragma once
#include "engine/Action.h"

namespace eng {

class ScaleTo : public TimedAction {
public:
    static std::shared_ptr<ScaleTo> create(double seconds, float sx, float sy) {
        return std::make_shared<ScaleTo>(seconds, sx, sy);
    }
    ScaleTo(double seconds, float sx, float sy) : TimedAction(seconds), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    // Passes on the goals alone; the starting scale is read from whichever node the copy is
    // started on.
    std::shared_ptr<Action> clone() const override { return create(duration(), toX_, toY_); }

protected:
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

}  // namespace eng
