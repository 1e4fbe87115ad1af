/*
 * Shifts a node by a given offset over a duration, applying only the part that is new at each
 * step.
 */
#pragma once
#include "engine/Action.h"
#include "engine/Geometry.h"

namespace eng {

class MoveBy : public TimedAction {
public:
    static std::shared_ptr<MoveBy> create(double seconds, Vec2 by) { return std::make_shared<MoveBy>(seconds, by); }
    MoveBy(double seconds, Vec2 by) : TimedAction(seconds), by_(by) {}
    void start(Node* target) override;
    // Copies the duration and offset but no progress, so the clone starts afresh.
    std::shared_ptr<Action> clone() const override { return create(duration(), by_); }

protected:
    void update(float t) override;

private:
    Vec2 by_;
    // The part of by_ already applied; start() resets it.
    Vec2 last_;
};

}  // namespace eng
