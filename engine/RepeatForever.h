/*
 * Runs one inner action over and over on the same target and never reports itself done.
 */
#pragma once
#include "engine/Action.h"

namespace eng {

class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<Action> inner) {
        return std::make_shared<RepeatForever>(std::move(inner));
    }
    // The inner action must not be null, as the other methods use it unchecked.
    explicit RepeatForever(std::shared_ptr<Action> inner) : inner_(std::move(inner)) {}
    double duration() const override { return -1; }
    void start(Node* target) override;
    double advance(double dt) override;
    bool done() const override { return false; }
    void stop() override { inner_->stop(); }
    // Cloned as well, since the inner action keeps the state of its own run.
    std::shared_ptr<Action> clone() const override { return create(inner_->clone()); }

private:
    std::shared_ptr<Action> inner_;
};

}  // namespace eng
