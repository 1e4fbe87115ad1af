/*
 * Builds a button from two sprites laid on the same corner, of which one shows at a time.
 * setPressed() swaps them, and activate() calls the handler unless the button is disabled.
 */
#include "engine/ImageButton.h"

namespace eng {

std::shared_ptr<ImageButton> ImageButton::create(const std::string& normal, const std::string& pressed, Handler h) {
    auto n = Sprite::create(normal);
    auto p = Sprite::create(pressed);
    if (!n || !p) return nullptr;
    auto b = std::make_shared<ImageButton>();
    b->normal_ = n;
    b->pressedLook_ = p;
    b->handler_ = std::move(h);
    // The normal picture alone decides the size, and with it the area that takes touches.
    b->setContentSize(n->contentSize());
    n->setAnchor(Vec2(0, 0));
    p->setAnchor(Vec2(0, 0));
    p->setVisible(false);
    b->addChild(n, 0, -1);
    b->addChild(p, 0, -1);
    return b;
}

void ImageButton::setEnabled(bool e) {
    enabled_ = e;
    // Disabling drops a press in progress; enabling again does not bring it back.
    if (!e) setPressed(false);
}

void ImageButton::setPressed(bool p) {
    pressed_ = p;
    normal_->setVisible(!p);
    pressedLook_->setVisible(p);
}

void ImageButton::activate() {
    if (enabled_ && handler_) handler_(this);
}

std::string ImageButton::normalFile() const { return normal_->file(); }
std::string ImageButton::pressedFile() const { return pressedLook_->file(); }

}  // namespace eng
