/*
 * Maps between frame pixels, counted down from the top, and design points, counted up from the
 * bottom.
 */
#include "engine/View.h"

#include <algorithm>

namespace eng {

std::shared_ptr<View> View::create(const std::string& title, Size frame) {
    return std::make_shared<View>(title, frame);
}

void View::setDesignResolution(Size design, Fit fit) {
    design_ = design;
    fit_ = fit;
}

Rect View::shownArea() const {
    if (fit_ == Fit::Stretch || design_.width <= 0 || design_.height <= 0)
        return Rect(0, 0, frame_.width, frame_.height);
    // A 1024 by 768 design in a 1600 by 768 frame gets scale min(1.5625, 1) = 1, leaving borders
    // of 288 at the left and right.
    float s = std::min(frame_.width / design_.width, frame_.height / design_.height);
    float w = design_.width * s, h = design_.height * s;
    return Rect((frame_.width - w) / 2, (frame_.height - h) / 2, w, h);
}

Vec2 View::toDesign(Vec2 p) const {
    if (fit_ == Fit::Stretch) return {p.x / scaleX(), design_.height - p.y / scaleY()};
    Rect a = shownArea();
    float s = a.size.width / design_.width;
    return {(p.x - a.origin.x) / s, design_.height - (p.y - a.origin.y) / s};
}

}  // namespace eng
