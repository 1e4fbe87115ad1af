/*
 * Interpolates each axis from the scale the node has at the start to a fixed goal.
 */
#include "engine/ScaleTo.h"

#include "engine/Node.h"

namespace eng {

void ScaleTo::start(Node* target) {
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
    TimedAction::start(target);
}

void ScaleTo::update(float t) { target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t); }

}  // namespace eng
