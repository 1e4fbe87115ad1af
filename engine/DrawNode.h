/*
 * Stores coloured segments that stay until clear and are drawn in the order added.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace eng {

// Round-capped line segments, drawn in the node's own space.
class DrawNode : public Node {
public:
    struct Segment {
        Vec2 from, to;
        float radius;
        Color color;
    };
    static std::shared_ptr<DrawNode> create();
    const char* kind() const override { return "drawnode"; }
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color& color);
    void drawLine(Vec2 from, Vec2 to, const Color& color) { drawSegment(from, to, 0.5f, color); }
    void clear() {
        // Tested before the list is emptied; clearing an empty list reports no change.
        if (!segments_.empty()) changed();
        segments_.clear();
    }
    const std::vector<Segment>& segments() const { return segments_; }
    void draw(Canvas& canvas, const Affine& toWorld) override;

private:
    std::vector<Segment> segments_;
};

}  // namespace eng
