/*
 * Wraps a canvas so that drawing still reaches it, while picture draws are also listed in the
 * order they were made, for a caller to read back and compare or repeat.
 */
#pragma once
#include <vector>

#include "engine/Canvas.h"

// Passes drawing on to another canvas and keeps a list of the pictures drawn.
class RecordingCanvas : public eng::Canvas {
public:
    struct Picture {
        // Not owned, so the entry is usable only while the drawn texture lives.
        eng::Texture* texture;
        eng::Rect src, dst;
        bool flipX;
    };

    explicit RecordingCanvas(eng::Canvas& inner) : inner_(inner) {}

    void drawPicture(eng::Texture& texture, const eng::Rect& src, const eng::Rect& dst, bool flipX,
                     const eng::Color& tint, float rotationDegrees) override;
    void drawSegment(eng::Vec2 from, eng::Vec2 to, float radius, const eng::Color& color) override;
    void pushClip(const eng::Rect& area) override { inner_.pushClip(area); }
    void popClip() override { inner_.popClip(); }
    eng::Rect visibleArea() const override { return inner_.visibleArea(); }

    const std::vector<Picture>& pictures() const { return pictures_; }

private:
    // Held by reference: the wrapped canvas must outlive this one.
    eng::Canvas& inner_;
    std::vector<Picture> pictures_;
};
