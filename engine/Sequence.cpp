#include "engine/Sequence.h"

namespace eng {

double Sequence::duration() const {
    double d = 0;
    for (const auto& a : actions_) d += a->duration();
    return d;
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    currentStarted_ = false;
    // The first action shows its start at once (an animation its first frame);
    // an instant one waits for the first step.
    if (!actions_.empty() && actions_[0]->duration() > 0) {
        actions_[0]->start(target);
        currentStarted_ = true;
    }
}

double Sequence::advance(double dt) {
    // Hold ourselves: a callback inside may stop the node's actions.
    auto self = shared_from_this();
    while (index_ < actions_.size()) {
        auto& a = actions_[index_];
        if (!currentStarted_) {
            a->start(target_);
            currentStarted_ = true;
        }
        dt = a->advance(dt);
        if (!a->done()) return 0;
        a->stop();
        ++index_;
        currentStarted_ = false;
    }
    return dt;
}

void Sequence::stop() {
    if (index_ < actions_.size() && currentStarted_) actions_[index_]->stop();
}

std::shared_ptr<Action> Sequence::clone() const {
    std::vector<std::shared_ptr<Action>> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(std::move(copies));
}

}  // namespace eng
