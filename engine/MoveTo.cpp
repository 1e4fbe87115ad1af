/*
 * Moves a node in a straight line from where it stands at start() to a fixed point, overwriting
 * its position at each step.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

namespace eng {

void MoveTo::start(Node* target) {
    from_ = target->position();
    TimedAction::start(target);
}

void MoveTo::update(float t) { target_->setPosition(from_ + (to_ - from_) * t); }

}  // namespace eng
