/*
 * Moves the bar's percentage linearly; a target of another type is left alone.
 */
#include "engine/ProgressFromTo.h"

#include "engine/ProgressBar.h"

namespace eng {

void ProgressFromTo::update(float t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercent(from_ + (to_ - from_) * t);
}

}  // namespace eng
