#pragma once
#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace eng {

// What nodes draw on. All coordinates are design points, origin bottom left.
class Canvas {
public:
    virtual ~Canvas() = default;
    // src is in texture pixels (origin top left); dst in design points.
    virtual void drawPicture(Texture& texture, const Rect& src, const Rect& dst, bool flipX, const Color& tint,
                             float rotationDegrees) = 0;
    virtual void drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) = 0;
    virtual void pushClip(const Rect& area) = 0;
    virtual void popClip() = 0;
    // The part of the design space that can show anything right now.
    virtual Rect visibleArea() const = 0;
    // The picture is about to be drawn and its pixels are still decoding:
    // whatever drawing it needs besides them can be made now, meanwhile.
    virtual void makeRoomFor(Texture& /*texture*/) {}
};

}  // namespace eng
