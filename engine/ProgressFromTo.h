/*
 * Holds both ends of a timed percentage change as given at creation, so the bar's own value at the
 * start plays no part.
 */
#pragma once
#include "engine/Action.h"

namespace eng {

// Changes a progress bar's percentage over time.
class ProgressFromTo : public TimedAction {
public:
    static std::shared_ptr<ProgressFromTo> create(double seconds, float from, float to) {
        return std::make_shared<ProgressFromTo>(seconds, from, to);
    }
    ProgressFromTo(double seconds, float from, float to) : TimedAction(seconds), from_(from), to_(to) {}
    // Built anew from the settings, without the progress made so far.
    std::shared_ptr<Action> clone() const override { return create(duration(), from_, to_); }

protected:
    void update(float t) override;

private:
    float from_, to_;
};

}  // namespace eng
