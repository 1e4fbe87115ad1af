#include "engine/RepeatForever.h"

namespace eng {

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}

double RepeatForever::advance(double dt) {
    // An instant inner action would spin; it runs once a frame instead.
    for (int guard = 0; guard < 1000; ++guard) {
        dt = inner_->advance(dt);
        if (!inner_->done()) return 0;
        inner_->stop();
        inner_->start(target_);
        if (dt <= 0 || inner_->duration() <= 0) return 0;
    }
    return 0;
}

}  // namespace eng
