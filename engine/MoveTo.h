/*
 * Declares a timed move to a fixed point, whose starting point is read from the node only when the
 * action starts.
 */
#pragma once
#include "engine/Action.h"
#include "engine/Geometry.h"

namespace eng {

class MoveTo : public TimedAction {
public:
    static std::shared_ptr<MoveTo> create(double seconds, Vec2 to) { return std::make_shared<MoveTo>(seconds, to); }
    MoveTo(double seconds, Vec2 to) : TimedAction(seconds), to_(to) {}
    void start(Node* target) override;
    // Leaves from_ out: the clone sets out from wherever its own node then stands.
    std::shared_ptr<Action> clone() const override { return create(duration(), to_); }

protected:
    void update(float t) override;

private:
    Vec2 from_, to_;
};

}  // namespace eng
