/*
 * Draws a rectangle of a texture stretched over the node's content size. The frame is shared and
 * may be missing, or lack a texture; drawing then does nothing. Setting a frame also sizes the
 * node, and both draw() and drawnBox() scale from frame pixels to that size.
 */
#include "engine/Sprite.h"

#include "engine/Canvas.h"
#include "engine/Director.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto tex = Director::instance().pictures().load(file);
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    auto f = std::make_shared<SpriteFrame>();
    f->texture = tex;
    f->rect = Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    s->setFrame(f);
    return s;
}

std::shared_ptr<Sprite> Sprite::createEmpty(Size size) {
    auto s = std::make_shared<Sprite>();
    s->setContentSize(size);
    return s;
}

void Sprite::setFrame(std::shared_ptr<SpriteFrame> frame) {
    // An animation sets its frame every step, mostly the one already shown.
    if (frame != frame_) looksChanged();
    frame_ = std::move(frame);
    // Runs even when the frame is unchanged, so a content size set by hand lasts until the next
    // call with a frame. A null frame leaves the size as it was.
    if (frame_) setContentSize(frame_->rect.size);
}

Rect Sprite::drawnBox() const {
    if (!frame_ || !frame_->texture) return boundingBox();
    Rect frame = frame_->rect;
    Rect drawn = frame_->texture->drawnBox().intersection(frame);
    if (drawn.size.width <= 0 || drawn.size.height <= 0 || frame.size.width <= 0 || frame.size.height <= 0)
        return Rect(boundingBox().midX(), boundingBox().midY(), 0, 0);
    // From the frame's top-left pixels into this node's bottom-left points.
    Size s = contentSize();
    // A frame of 100 by 50 pixels shown at 200 by 100 points scales by 2. Pixels 10 to 40 across
    // then start at 20 and are 60 wide; flipped, they start at 200 - 20 - 60 = 120. Downward pixel
    // rows become upward points by measuring from the frame's bottom edge.
    float kx = s.width / frame.size.width, ky = s.height / frame.size.height;
    float x = (drawn.minX() - frame.minX()) * kx;
    float w = drawn.size.width * kx;
    if (flippedX()) x = s.width - x - w;
    float y = (frame.maxY() - drawn.maxY()) * ky;
    return toParent().apply(Rect(x, y, w, drawn.size.height * ky));
}

void Sprite::setColor(const Color& c) {
    // Setting the same colour again must not count as a change, or it would cause a needless
    // redraw.
    if (c.r == color_.r && c.g == color_.g && c.b == color_.b && c.a == color_.a) return;
    color_ = c;
    looksChanged();
}

std::string Sprite::file() const { return frame_ && frame_->texture ? frame_->texture->file() : std::string(); }

void Sprite::draw(Canvas& canvas, const Affine& toWorld) {
    if (!frame_ || !frame_->texture) return;
    Size s = contentSize();
    Rect dst = toWorld.apply(Rect(0, 0, s.width, s.height));
    // Wholly outside what can be seen, or only touching its edge: nothing to draw.
    if (!dst.overlaps(canvas.visibleArea())) return;
    canvas.drawPicture(*frame_->texture, frame_->rect, dst, flippedX(), color_, 0);
}

}  // namespace eng
