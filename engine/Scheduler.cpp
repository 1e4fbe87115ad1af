/*
 * Keeps a list of timers, each tied to a node and a key, and fires those due in the order they
 * were added. Callbacks may add or remove timers while update() walks the list, so a removal then
 * only marks the timer dead, and update() erases it after the walk.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

namespace {
constexpr double kSlack = 1e-6;  // steps of 1/60 s must add up to whole intervals
}

void Scheduler::add(Node* target, const std::string& key, std::function<void(float)> fn, float interval, int repeats,
                    float delay) {
    // A key already in use on this node is replaced, and its timing begins again.
    remove(target, key);
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval;
    t->repeats = repeats;
    t->delay = delay;
    t->born = frame_;
    timers_.push_back(std::move(t));
}

void Scheduler::remove(Node* target, const std::string& key) {
    for (auto& t : timers_) {
        if (t->alive && t->target == target && t->key == key) t->alive = false;
    }
    if (!updating_) std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

void Scheduler::removeAll(Node* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->alive = false;
    }
    if (!updating_) std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

bool Scheduler::has(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return t->alive && t->target == target && t->key == key; });
}

size_t Scheduler::size() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->alive; }));
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Timers added by a callback lie beyond this count and are not visited in this update.
    size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        // A pointer of its own, because an add() in the callback may reallocate the list.
        std::shared_ptr<Timer> t = timers_[i];
        if (!t->alive || t->born == frame_ || !t->target->running()) continue;
        // Keep the node alive while its callback runs, even if it removes itself.
        std::shared_ptr<Node> hold = t->target->shared_from_this();
        t->elapsed += dt;
        while (t->alive) {
            // The delay replaces the first interval only. With delay 0.2, interval 0.5 and a dt of
            // 1.3 the timer fires three times, at 0.2, 0.7 and 1.2, and carries 0.1 over.
            double due = t->started ? t->interval : (t->delay > 0 ? t->delay : t->interval);
            if (t->elapsed + kSlack < due) break;
            t->elapsed -= due;
            // Firing within the slack can leave a tiny negative rest.
            if (t->elapsed < 0) t->elapsed = 0;
            t->started = true;
            // Dead before its last call, so has() is already false inside the callback. A count of
            // zero or less repeats without end.
            if (t->repeats > 0 && --t->repeats == 0) t->alive = false;
            if (due <= 0) {
                // Every-frame timers fire once a frame with the frame's time.
                t->fn(static_cast<float>(dt));
                // Without this a zero interval would stay due and loop for good.
                break;
            }
            t->fn(static_cast<float>(due));
        }
    }
    updating_ = false;
    std::erase_if(timers_, [](const auto& t) { return !t->alive; });
}

void Scheduler::clear() {
    for (auto& t : timers_) t->alive = false;
    if (!updating_) timers_.clear();
}

}  // namespace eng
