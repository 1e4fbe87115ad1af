/*
 * Follows a touch across a menu's buttons: began presses the button under the finger, moved shifts
 * the press as the finger slides, and ended activates the button if the finger is still on it.
 * Between these calls selected_ carries the pressed button, weakly, so that the menu does not keep
 * a removed one alive. The listener joins the dispatcher in onEnter and leaves in onExit.
 */
#include "engine/ButtonMenu.h"

#include "engine/Director.h"

namespace eng {

std::shared_ptr<ButtonMenu> ButtonMenu::create(std::shared_ptr<ImageButton> button) {
    auto m = std::make_shared<ButtonMenu>();
    m->setAnchor(Vec2(0, 0));
    if (button) m->addChild(button, 0, button->tag());
    return m;
}

void ButtonMenu::onEnter() {
    Node::onEnter();
    if (!listener_) {
        listener_ = TouchListener::create();
        listener_->setSwallows(true);
        listener_->onBegan = [this](const Touch& t) { return began(t); };
        listener_->onMoved = [this](const Touch& t) { moved(t); };
        listener_->onEnded = [this](const Touch& t) { ended(t); };
    }
    if (!listener_->registered()) Director::instance().events().add(listener_, this);
}

void ButtonMenu::onExit() {
    if (listener_) Director::instance().events().remove(listener_);
    selected_.reset();
    Node::onExit();
}

ImageButton* ButtonMenu::buttonAt(Vec2 world) {
    const auto& kids = children();
    // Searched from the last child to the first, so where buttons overlap the later one wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* b = dynamic_cast<ImageButton*>(it->get());
        if (!b || !b->visible() || !b->enabled()) continue;
        if (b->hitArea().contains(b->toLocal(world))) return b;
    }
    return nullptr;
}

bool ButtonMenu::began(const Touch& t) {
    // A hidden ancestor hides the menu as well, so the touch is refused and can go to listeners
    // behind.
    for (Node* n = this; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    ImageButton* b = buttonAt(t.location);
    selected_.reset();
    if (!b) return false;
    b->setPressed(true);
    selected_ = b->shared_from_this();
    return true;
}

void ButtonMenu::moved(const Touch& t) {
    ImageButton* now = buttonAt(t.location);
    auto old = std::static_pointer_cast<ImageButton>(selected_.lock());
    if (now == old.get()) return;
    if (old) old->setPressed(false);
    // Off every button nothing is selected, but the touch stays claimed, so sliding back on
    // presses again.
    selected_.reset();
    if (now) {
        now->setPressed(true);
        selected_ = now->shared_from_this();
    }
}

void ButtonMenu::ended(const Touch& t) {
    // Held while its handler runs; the handler may remove it.
    auto b = std::static_pointer_cast<ImageButton>(selected_.lock());
    selected_.reset();
    if (!b) return;
    b->setPressed(false);
    // Lifting elsewhere, or on a button by now hidden or disabled, releases it without activating.
    if (buttonAt(t.location) == b.get()) b->activate();
}

}  // namespace eng
