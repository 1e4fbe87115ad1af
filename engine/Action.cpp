/*
 * Runs timed actions by turning elapsed seconds into progress, from update(0) in start() to
 * exactly one update(1).
 */
#include "engine/Action.h"

namespace eng {

namespace {
constexpr double kSlack = 1e-6;
}

void Action::start(Node* target) { target_ = target; }
void Action::stop() {}

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    update(0);
}

double TimedAction::advance(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kSlack >= duration_) {
        // With duration 1, elapsed 0.9 and dt 0.25, 0.15 is left over.
        double left = elapsed_ - duration_;
        elapsed_ = duration_;
        done_ = true;
        update(1);
        return left > 0 ? left : 0;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

}  // namespace eng
