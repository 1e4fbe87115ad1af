#pragma once
#include <initializer_list>
#include <vector>

#include "engine/Action.h"

namespace eng {

// Runs actions one after another; time left over by one goes to the next,
// so a callback after a move runs in the frame the move ends.
class Sequence : public Action {
public:
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<Action>> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }
    explicit Sequence(std::vector<std::shared_ptr<Action>> actions) : actions_(std::move(actions)) {}
    double duration() const override;
    void start(Node* target) override;
    double advance(double dt) override;
    bool done() const override { return index_ >= actions_.size(); }
    void stop() override;
    std::shared_ptr<Action> clone() const override;

private:
    std::vector<std::shared_ptr<Action>> actions_;
    size_t index_ = 0;
    bool currentStarted_ = false;
};

}  // namespace eng
