#pragma once
#include <functional>

#include "engine/Action.h"

namespace eng {

// Calls a function with the node it runs on, at once.
class CallBack : public Action {
public:
    using Fn = std::function<void(Node*)>;
    static std::shared_ptr<CallBack> create(Fn fn) { return std::make_shared<CallBack>(std::move(fn)); }
    explicit CallBack(Fn fn) : fn_(std::move(fn)) {}
    double duration() const override { return 0; }
    void start(Node* target) override;
    double advance(double dt) override;
    bool done() const override { return done_; }
    std::shared_ptr<Action> clone() const override { return create(fn_); }

private:
    Fn fn_;
    bool done_ = false;
};

}  // namespace eng
