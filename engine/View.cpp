#include "engine/View.h"

namespace eng {

std::shared_ptr<View> View::create(const std::string& title, Size frame) {
    return std::make_shared<View>(title, frame);
}

void View::setDesignResolution(Size design, Fit fit) {
    design_ = design;
    fit_ = fit;
}

Vec2 View::toDesign(Vec2 p) const { return {p.x / scaleX(), design_.height - p.y / scaleY()}; }

}  // namespace eng
