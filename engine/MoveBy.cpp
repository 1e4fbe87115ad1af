#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace eng {

void MoveBy::start(Node* target) {
    last_ = Vec2();
    TimedAction::start(target);
}

// Moves by the change since the last step, so that other moves of the same node add up.
void MoveBy::update(float t) {
    Vec2 now = by_ * t;
    target_->setPosition(target_->position() + (now - last_));
    last_ = now;
}

}  // namespace eng
