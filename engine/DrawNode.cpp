/*
 * Keeps a list of segments in the node's space and maps them to the canvas at each draw.
 */
#include "engine/DrawNode.h"

#include "engine/Canvas.h"

namespace eng {

std::shared_ptr<DrawNode> DrawNode::create() {
    auto d = std::make_shared<DrawNode>();
    d->setAnchor(Vec2(0, 0));
    return d;
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) {
    segments_.push_back(Segment{from, to, radius, color});
    changed();
}

void DrawNode::draw(Canvas& canvas, const Affine& toWorld) {
    for (const auto& s : segments_) {
        // The radius scales by sx: 2 at sx 3 is drawn as 6.
        canvas.drawSegment(toWorld.apply(s.from), toWorld.apply(s.to), s.radius * toWorld.sx, s.color);
    }
}

}  // namespace eng
