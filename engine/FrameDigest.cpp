/*
 * Records the canvas calls of one frame as plain values, so that frames can be compared without
 * drawing them. begin() has to come first, as it sets the area and empties the lists; each draw or
 * clip then appends a Call. Clips are also kept as a stack, which visibleArea() reads while
 * recording. Afterwards operator== tells whether two frames match, and changedArea() walks both
 * lists in step to bound the difference.
 */
#include "engine/FrameDigest.h"

#include <algorithm>
#include <cmath>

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
    // hidden_ is not compared: frames that differ only in how much was covered up are equal.
    return sameRect(area_, other.area_) && calls_ == other.calls_;
}

bool FrameDigest::coversScreen(const Rect& dst) const {
    // The clip has to span the screen as well; under a narrower one the picture would leave
    // earlier calls showing around it.
    return containsRect(visibleArea(), area_) && containsRect(dst, area_);
}

void FrameDigest::drawPicture(Texture& texture, const Rect& src, const Rect& dst, bool flipX, const Color& tint,
                              float rotationDegrees) {
    // Every pixel is replaced: nothing drawn before can show.
    if (texture.opaque() && tint.a >= 1 && rotationDegrees == 0 && coversScreen(dst)) {
        for (const Call& c : calls_) hidden_ += c.kind == Kind::Picture || c.kind == Kind::Segment ? 1 : 0;
        // Clip records go too. A clip still open here spans the whole screen, so losing it changes
        // nothing, and its later Unclip meets an empty stack in changedArea(), which allows for
        // that.
        calls_.clear();
    }
    calls_.push_back(Call{Kind::Picture, texture.serial(), src, dst, tint, rotationDegrees, flipX});
}

void FrameDigest::drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) {
    // The first rectangle carries the second end in its size fields, not a width and height;
    // bounds() unpacks it the same way.
    calls_.push_back(Call{Kind::Segment, 0, Rect(from.x, from.y, to.x, to.y), Rect(), color, radius, false});
}

void FrameDigest::pushClip(const Rect& area) {
    // Cutting each clip to the one around it means the top of the stack alone gives the visible
    // area.
    clips_.push_back(area.intersection(visibleArea()));
    calls_.push_back(Call{Kind::Clip, 0, clips_.back(), Rect(), Color(), 0, false});
}

void FrameDigest::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    calls_.push_back(Call{Kind::Unclip, 0, Rect(), Rect(), Color(), 0, false});
}

Rect FrameDigest::bounds(const Call& c) {
    if (c.kind == Kind::Segment) {
        float r = c.number;
        // The ends come in no fixed order, so they are sorted first. Ends (10, 5) and (4, 9) with
        // radius 2 give origin (2, 3) and size 10 by 8.
        float x0 = std::min(c.a.origin.x, c.a.size.width), x1 = std::max(c.a.origin.x, c.a.size.width);
        float y0 = std::min(c.a.origin.y, c.a.size.height), y1 = std::max(c.a.origin.y, c.a.size.height);
        return Rect(x0 - r, y0 - r, x1 - x0 + 2 * r, y1 - y0 + 2 * r);
    }
    if (c.number == 0) return c.b;
    // Turned about its middle: within the circle through its corners.
    float r = std::hypot(c.b.size.width, c.b.size.height) / 2;
    // A 30 by 40 picture has a radius of 25, so its box is 50 by 50 about the same middle,
    // whatever the angle.
    return Rect(c.b.origin.x + c.b.size.width / 2 - r, c.b.origin.y + c.b.size.height / 2 - r, 2 * r, 2 * r);
}

bool FrameDigest::changedArea(const FrameDigest& before, Rect& area) const {
    // Calls are paired by index, which needs lists of equal length.
    if (!sameRect(area_, before.area_) || calls_.size() != before.calls_.size()) return false;
    std::vector<Rect> clips;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](const Rect& r) {
        Rect seen = r.intersection(clips.empty() ? area_ : clips.back());
        // Clipped away entirely: letting it through would stretch the box to a place where nothing
        // shows.
        if (seen.size.width <= 0 || seen.size.height <= 0) return;
        x0 = any ? std::min(x0, seen.minX()) : seen.minX();
        y0 = any ? std::min(y0, seen.minY()) : seen.minY();
        x1 = any ? std::max(x1, seen.maxX()) : seen.maxX();
        y1 = any ? std::max(y1, seen.maxY()) : seen.maxY();
        any = true;
    };
    for (size_t i = 0; i < calls_.size(); ++i) {
        const Call &now = calls_[i], &was = before.calls_[i];
        if (now.kind != was.kind) return false;
        switch (now.kind) {
            case Kind::Clip:
                // Clips must match exactly, so that one clip stack can serve both frames.
                if (!sameRect(now.a, was.a)) return false;
                clips.push_back(now.a);
                break;
            case Kind::Unclip:
                if (!clips.empty()) clips.pop_back();
                break;
            default:
                if (now == was) break;
                // The old place needs repainting as much as the new one.
                add(bounds(now));
                add(bounds(was));
                break;
        }
    }
    // With no visible change the answer is still true, with a rectangle of zero size.
    area = any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect(area_.origin.x, area_.origin.y, 0, 0);
    return true;
}

Rect FrameDigest::visibleArea() const { return clips_.empty() ? area_ : clips_.back(); }

}  // namespace eng
