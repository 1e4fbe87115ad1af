/*
 * Notes a picture's texture, rectangles and flip before passing the draw on; segments leave no
 * record, and tint and rotation are not kept.
 */
#include "RecordingCanvas.h"

void RecordingCanvas::drawPicture(eng::Texture& texture, const eng::Rect& src, const eng::Rect& dst, bool flipX,
                                  const eng::Color& tint, float rotationDegrees) {
    pictures_.push_back(Picture{&texture, src, dst, flipX});
    inner_.drawPicture(texture, src, dst, flipX, tint, rotationDegrees);
}

void RecordingCanvas::drawSegment(eng::Vec2 from, eng::Vec2 to, float radius, const eng::Color& color) {
    inner_.drawSegment(from, to, radius, color);
}
