#include "engine/FrameDigest.h"

namespace eng {

namespace {

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

bool sameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool containsRect(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

}  // namespace

bool FrameDigest::Call::operator==(const Call& o) const {
    return kind == o.kind && texture == o.texture && sameRect(a, o.a) && sameRect(b, o.b) &&
           sameColor(color, o.color) && number == o.number && flipX == o.flipX;
}

void FrameDigest::begin(const Rect& area) {
    area_ = area;
    clips_.clear();
    calls_.clear();
    hidden_ = 0;
}

bool FrameDigest::operator==(const FrameDigest& other) const {
    return sameRect(area_, other.area_) && calls_ == other.calls_;
}

bool FrameDigest::coversScreen(const Rect& dst) const {
    return containsRect(visibleArea(), area_) && containsRect(dst, area_);
}

void FrameDigest::drawPicture(Texture& texture, const Rect& src, const Rect& dst, bool flipX, const Color& tint,
                              float rotationDegrees) {
    // Every pixel is replaced: nothing drawn before can show.
    if (texture.opaque() && tint.a >= 1 && rotationDegrees == 0 && coversScreen(dst)) {
        for (const Call& c : calls_) hidden_ += c.kind == Kind::Picture || c.kind == Kind::Segment ? 1 : 0;
        calls_.clear();
    }
    calls_.push_back(Call{Kind::Picture, texture.serial(), src, dst, tint, rotationDegrees, flipX});
}

void FrameDigest::drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) {
    calls_.push_back(Call{Kind::Segment, 0, Rect(from.x, from.y, to.x, to.y), Rect(), color, radius, false});
}

void FrameDigest::pushClip(const Rect& area) {
    clips_.push_back(area.intersection(visibleArea()));
    calls_.push_back(Call{Kind::Clip, 0, clips_.back(), Rect(), Color(), 0, false});
}

void FrameDigest::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    calls_.push_back(Call{Kind::Unclip, 0, Rect(), Rect(), Color(), 0, false});
}

Rect FrameDigest::visibleArea() const { return clips_.empty() ? area_ : clips_.back(); }

}  // namespace eng
