#pragma once
#include <vector>

#include "engine/Canvas.h"

namespace eng {

// What a frame would put on screen, call by call, without drawing it: two
// frames with equal digests show the same pixels. What an opaque picture
// covering the whole screen hides is left out, so a scene still moving under
// a full-screen cover shows nothing new.
class FrameDigest : public Canvas {
public:
    // Starts an empty digest of a screen showing `area`.
    void begin(const Rect& area);
    bool operator==(const FrameDigest& other) const;
    // Pictures and segments drawn before the last full-screen cover: nothing of them shows.
    size_t hidden() const { return hidden_; }
    // Where this frame can differ from `before`, which drew the same calls in the
    // same order, some of them elsewhere or otherwise: the bounds of those calls in
    // both frames, within their clips. False when the calls themselves differ (added,
    // removed, reordered or clipped otherwise): only the whole screen will do.
    bool changedArea(const FrameDigest& before, Rect& area) const;

    void drawPicture(Texture& texture, const Rect& src, const Rect& dst, bool flipX, const Color& tint,
                     float rotationDegrees) override;
    void drawSegment(Vec2 from, Vec2 to, float radius, const Color& color) override;
    void pushClip(const Rect& area) override;
    void popClip() override;
    Rect visibleArea() const override;

private:
    enum class Kind { Picture, Segment, Clip, Unclip };
    struct Call {
        Kind kind;
        unsigned long long texture;
        Rect a, b;  // picture: src and dst; segment: the two ends, then radius; clip: the area
        Color color;
        float number;  // rotation, or a segment's radius
        bool flipX;
        bool operator==(const Call& o) const;
    };
    bool coversScreen(const Rect& dst) const;
    // What a picture or segment can touch, however a renderer rounds its edges.
    static Rect bounds(const Call& call);

    Rect area_;
    std::vector<Rect> clips_;
    std::vector<Call> calls_;
    size_t hidden_ = 0;
};

}  // namespace eng
