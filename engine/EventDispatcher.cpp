/*
 * Routes one touch at a time, and key releases, to listeners tied to nodes. touchBegan offers the
 * touch to listeners of running nodes from front to back and records the takers in claimed_;
 * touchMoved and touchEnded then go to those alone. A listener's node_ is set on adding and
 * cleared on removal, so that a loop over a copied list can tell which listeners a handler has
 * dropped meanwhile.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

void EventDispatcher::add(std::shared_ptr<TouchListener> listener, Node* node) {
    if (!listener || !node) return;
    listener->node_ = node;
    touch_.push_back(std::move(listener));
}

void EventDispatcher::add(std::shared_ptr<KeyListener> listener, Node* node) {
    if (!listener || !node) return;
    listener->node_ = node;
    keys_.push_back(std::move(listener));
}

void EventDispatcher::remove(const std::shared_ptr<TouchListener>& listener) {
    if (!listener) return;
    listener->node_ = nullptr;
    std::erase(touch_, listener);
    std::erase(claimed_, listener);
}

void EventDispatcher::removeFor(Node* node) {
    // Marks first and sweeps after; claimed_ needs no marking of its own, as it holds the same
    // listener objects as touch_.
    for (auto& l : touch_) {
        if (l->node_ == node) l->node_ = nullptr;
    }
    for (auto& l : keys_) {
        if (l->node_ == node) l->node_ = nullptr;
    }
    std::erase_if(touch_, [](const auto& l) { return !l->node_; });
    std::erase_if(keys_, [](const auto& l) { return !l->node_; });
    std::erase_if(claimed_, [](const auto& l) { return !l->node_; });
}

void EventDispatcher::removeAll() {
    for (auto& l : touch_) l->node_ = nullptr;
    for (auto& l : keys_) l->node_ = nullptr;
    touch_.clear();
    keys_.clear();
    claimed_.clear();
}

void EventDispatcher::touchBegan(Node* root, Vec2 point) {
    claimed_.clear();
    active_ = true;
    touch_state_ = Touch{point, point, point};
    if (!root) return;
    int counter = 0;
    root->numberForDrawing(counter);
    std::vector<std::shared_ptr<TouchListener>> order;
    for (const auto& l : touch_) {
        if (l->node_ && l->node_->running()) order.push_back(l);
    }
    // Front to back: the node drawn last hears first.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a->node_->drawOrder() > b->node_->drawOrder(); });
    for (const auto& l : order) {
        // Checked at each turn because an earlier handler may have removed or disabled a listener
        // still in this order.
        if (!l->registered() || !l->enabled() || !l->onBegan) continue;
        if (l->onBegan(touch_state_)) {
            claimed_.push_back(l);
            // One that takes the touch without swallowing it leaves it open to those behind, so
            // several can claim the same touch.
            if (l->swallows()) break;
        }
    }
}

void EventDispatcher::touchMoved(Vec2 point) {
    if (!active_) return;
    touch_state_.previous = touch_state_.location;
    touch_state_.location = point;
    // Walks a copy, since a handler may remove listeners and so change claimed_ during the loop.
    auto claimed = claimed_;
    for (const auto& l : claimed) {
        if (l->registered() && l->enabled() && l->onMoved) l->onMoved(touch_state_);
    }
}

void EventDispatcher::touchEnded(Vec2 point) {
    if (!active_) return;
    active_ = false;
    touch_state_.previous = touch_state_.location;
    touch_state_.location = point;
    // Taken out before the handlers run, so claims of a touch begun inside one are not wiped
    // afterwards.
    auto claimed = std::move(claimed_);
    claimed_.clear();
    for (const auto& l : claimed) {
        if (l->registered() && l->enabled() && l->onEnded) l->onEnded(touch_state_);
    }
}

void EventDispatcher::keyReleased(int key) {
    // Key releases have no claiming: each listener on a running node hears them, in the order
    // added.
    auto keys = keys_;
    for (const auto& l : keys) {
        if (l->node_ && l->node_->running() && l->onReleased) l->onReleased(key);
    }
}

}  // namespace eng
