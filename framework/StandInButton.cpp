/*
 * Turns a bare rectangle into a button by listening for touches while it is in a running scene. A
 * touch must begin inside to be held and end inside to call the handler.
 */
#include "framework/StandInButton.h"

#include "engine/Director.h"

std::shared_ptr<StandInButton> StandInButton::create(eng::Size size, Handler handler) {
    auto b = std::make_shared<StandInButton>();
    b->setContentSize(size);
    b->handler_ = std::move(handler);
    return b;
}

bool StandInButton::inside(eng::Vec2 world) const {
    eng::Vec2 p = toLocal(world);
    return eng::Rect(0, 0, contentSize().width, contentSize().height).contains(p);
}

void StandInButton::onEnter() {
    Node::onEnter();
    if (!listener_) {
        listener_ = eng::TouchListener::create();
        // Like a picture button: what lies behind never hears a touch it takes.
        listener_->setSwallows(true);
        listener_->onBegan = [this](const eng::Touch& t) {
            // A hidden ancestor hides this button too, so the whole parent chain must be visible
            // before a touch is taken.
            for (const Node* n = this; n; n = n->parent()) {
                if (!n->visible()) return false;
            }
            held_ = inside(t.location);
            return held_;
        };
        listener_->onEnded = [this](const eng::Touch& t) {
            bool hit = held_ && inside(t.location);
            held_ = false;
            // Held while the handler runs; it may remove this button.
            auto keep = shared_from_this();
            if (hit && handler_) handler_(this);
        };
    }
    // The listener is made once and kept across exits, so entering again just registers it, and
    // not twice.
    if (!listener_->registered()) eng::Director::instance().events().add(listener_, this);
}

void StandInButton::onExit() {
    if (listener_) eng::Director::instance().events().remove(listener_);
    // A touch in progress when the button leaves must not count as a press after it returns.
    held_ = false;
    Node::onExit();
}
