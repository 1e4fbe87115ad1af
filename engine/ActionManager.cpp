/*
 * Keeps the running actions and advances them once per update(). Removal marks an entry dead, and
 * erasing waits until no update is walking the list, so actions may add or remove others while
 * they run. Only an action that finishes here gets stop(); removed or cleared ones do not.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace eng {

void ActionManager::add(std::shared_ptr<Action> action, Node* target) {
    if (!action || !target) return;
    auto e = std::make_shared<Entry>();
    e->action = std::move(action);
    e->target = target;
    e->born = frame_;
    e->action->start(target);
    entries_.push_back(std::move(e));
}

void ActionManager::removeAll(Node* target) {
    for (auto& e : entries_) {
        if (e->target == target) e->alive = false;
    }
    if (!updating_) std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

size_t ActionManager::count(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const auto& e) { return e->alive && e->target == target; }));
}

size_t ActionManager::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

void ActionManager::update(double dt) {
    updating_ = true;
    size_t count = entries_.size();
    // Entries appended by a running action lie beyond this count and wait for a later update.
    for (size_t i = 0; i < count; ++i) {
        // A copy of the pointer, since an add() during advance() may reallocate the vector.
        std::shared_ptr<Entry> e = entries_[i];
        if (!e->alive || e->born == frame_ || !e->target->running()) continue;
        // Keeps the node alive if its own action drops the last other reference to it.
        std::shared_ptr<Node> hold = e->target->shared_from_this();
        std::shared_ptr<Action> action = e->action;
        action->advance(dt);
        // Checked again because advance() may have removed this very entry.
        if (e->alive && action->done()) {
            e->alive = false;
            action->stop();
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

void ActionManager::clear() {
    for (auto& e : entries_) e->alive = false;
    if (!updating_) entries_.clear();
}

}  // namespace eng
