/*
 * Uncovers a picture from the left by cutting source and destination to the same percentage, so
 * that it is not squeezed. create() fills the frame that file() and draw() use without a check.
 */
#include "engine/ProgressBar.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Director.h"

namespace eng {

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& file) {
    auto tex = Director::instance().pictures().load(file);
    if (!tex) return nullptr;
    auto bar = std::make_shared<ProgressBar>();
    bar->frame_ = std::make_shared<SpriteFrame>();
    bar->frame_->texture = tex;
    bar->frame_->rect = Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    bar->setContentSize(bar->frame_->rect.size);
    return bar;
}

void ProgressBar::setPercent(float p) {
    float clamped = std::clamp(p, 0.0f, 100.0f);
    if (clamped != percent_) changed();
    percent_ = clamped;
}

std::string ProgressBar::file() const { return frame_->texture->file(); }

void ProgressBar::draw(Canvas& canvas, const Affine& toWorld) {
    float w = contentSize().width * percent_ / 100.0f;
    if (w <= 0) return;
    Rect src = frame_->rect;
    // At 25 percent of a picture 200 wide the source is 50 wide. The destination is cut from the
    // content size instead, so a resized bar stretches its picture evenly.
    src.size.width = src.size.width * percent_ / 100.0f;
    Rect dst = toWorld.apply(Rect(0, 0, w, contentSize().height));
    if (!dst.intersects(canvas.visibleArea())) return;
    canvas.drawPicture(*frame_->texture, src, dst, false, Color(), 0);
}

}  // namespace eng
