// A canvas that keeps its pixels draws a changed frame only where it changed:
// the frame must come out exactly as the same frame drawn whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Fixtures.h"
#include "engine/FrameDigest.h"
#include "engine/Image.h"
#include "engine/Texture.h"
#include "platform/SdlCanvas.h"

namespace {

// Each case draws one scene twice with a single number changed, first into two digests that work
// out which rectangle differs, then onto canvases over software surfaces. One canvas draws the
// first frame and then redraws only that rectangle for the second; another draws the second frame
// whole on a fresh surface, and no row may differ between them. The limit is set after beginFrame
// and before the drawing, and both frames go through the same canvas, since the second relies on
// the pixels left by the first.
constexpr int kW = 1024, kH = 768;

// A picture with a colour ramp and see-through edges, so that any shift, blend or smoothing shows.
std::shared_ptr<eng::Texture> picture(int w, int h, bool opaque) {
    // The image works on these bytes after this function has returned, so they live on the heap
    // and the image's release callback deletes them.
    auto* px = new std::vector<uint8_t>(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px->data() + (static_cast<size_t>(y) * w + x) * 4;
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            p[0] = static_cast<uint8_t>(x * 255 / w), p[1] = static_cast<uint8_t>(y * 255 / h), p[2] = 90;
            // Unless the picture is opaque, a border two pixels wide gets alpha 120: in the 90 x
            // 70 animal, columns 0, 1, 88 and 89 let the ground through.
            p[3] = opaque || !edge ? 255 : 120;
        }
    }
    auto img = std::make_shared<eng::Image>(w, h, w * 4, px->data(), [px] { delete px; });
    return std::make_shared<eng::Texture>(opaque ? "ground.png" : "animal.png", img);
}

// The frame's size, for every surface here.
struct Surface : SoftwareSurface {
    Surface() : SoftwareSurface(kW, kH) {}
};

TEST(PartialFrame, AFrameDrawnOnlyWhereItChangedMatchesItDrawnWhole) {
    auto ground = picture(kW, kH, true);
    auto tile = picture(300, 200, true);
    auto animal = picture(90, 70, false);
    auto all = [](eng::Texture& t) {
        return eng::Rect(0, 0, static_cast<float>(t.width()), static_cast<float>(t.height()));
    };
    // One frame: what is drawn, with the one thing a case changes between two frames.
    using Frame = std::function<void(eng::Canvas&, float)>;
    struct Case {
        const char* what;
        Frame frame;
        float before, after;
    };
    auto onGround = [&](eng::Canvas& c) { c.drawPicture(*ground, all(*ground), all(*ground), false, eng::Color(), 0); };
    const Case cases[] = {
        {"an animal moved by part of a pixel",
         [&](eng::Canvas& c, float x) {
             onGround(c);
             c.drawPicture(*animal, all(*animal), eng::Rect(x, 300.25f, 90, 70), false, eng::Color(), 0);
         },
         200.5f, 203.75f},
        {"an animal turned",
         [&](eng::Canvas& c, float degrees) {
             onGround(c);
             c.drawPicture(*animal, all(*animal), eng::Rect(600, 200, 90, 70), false, eng::Color(), degrees);
         },
         10, 35},
        {"an animal faded under another",
         [&](eng::Canvas& c, float alpha) {
             // The second animal covers x 430..490, y 420..470 of this one, so redrawing the faded
             // area has to blend the upper animal again as well, in the same order.
             onGround(c);
             c.drawPicture(*animal, all(*animal), eng::Rect(400, 400, 90, 70), false, eng::Color(1, 1, 1, alpha), 0);
             c.drawPicture(*animal, all(*animal), eng::Rect(430, 420, 90, 70), true, eng::Color(), 0);
         },
         1, 0.4f},
        {"an animal moved inside a clip, partly out of it",
         [&](eng::Canvas& c, float x) {
             onGround(c);
             // The clip ends at x 300, while the animal at 240 would reach 330, so its last 30
             // pixels must stay undrawn in both ways of drawing.
             c.pushClip(eng::Rect(100, 100, 200, 150));
             c.drawPicture(*animal, all(*animal), eng::Rect(x, 150, 90, 70), false, eng::Color(), 0);
             c.popClip();
         },
         150, 240},
        {"a line moved",
         [&](eng::Canvas& c, float y) {
             onGround(c);
             c.drawSegment(eng::Vec2(100, y), eng::Vec2(300, y + 40), 6, eng::Color(1, 1, 0, 0.7f));
         },
         500, 520.5f},
        {"an animal moved on the cleared background, another still far from it",
         [&](eng::Canvas& c, float x) {
             // No ground is drawn here, so the place the moving animal leaves must go back to the
             // cleared colour by itself.
             c.drawPicture(*animal, all(*animal), eng::Rect(100, 600, 90, 70), false, eng::Color(), 0);
             c.drawPicture(*animal, all(*animal), eng::Rect(x, 100, 90, 70), false, eng::Color(), 0);
         },
         700, 680.5f},
        {"an opaque tile moved over part of the cleared background",
         [&](eng::Canvas& c, float x) {
             // The tile goes from 100..400 to 160..460: the strip 100..160 is uncovered again, and
             // the animal at 350..440 changes from half over the tile to wholly over it.
             c.drawPicture(*tile, all(*tile), eng::Rect(x, 50, 300, 200), false, eng::Color(), 0);
             c.drawPicture(*animal, all(*animal), eng::Rect(350, 120, 90, 70), false, eng::Color(), 0);
         },
         100, 160},
    };
    for (const auto& c : cases) {
        eng::FrameDigest before, after;
        before.begin(eng::Rect(0, 0, kW, kH));
        c.frame(before, c.before);
        after.begin(eng::Rect(0, 0, kW, kH));
        c.frame(after, c.after);
        eng::Rect area;
        ASSERT_TRUE(after.changedArea(before, area)) << c.what;
        // The bound is 98304 square pixels. The moved tile comes nearest to it: 100..460 by
        // 50..250 is 72000. A digest that reported the whole screen would make the comparison
        // below prove nothing.
        EXPECT_LT(area.size.width * area.size.height, kW * kH / 8.0f) << c.what << ": a small part of the screen";

        Surface kept, whole;
        platform::SdlCanvas keeps(kept.renderer), redraws(whole.renderer);
        keeps.beginFrame(eng::Size(kW, kH));
        c.frame(keeps, c.before);
        keeps.endFrame();
        keeps.beginFrame(eng::Size(kW, kH));
        keeps.limitTo(area);
        c.frame(keeps, c.after);
        keeps.endFrame();
        redraws.beginFrame(eng::Size(kW, kH));
        c.frame(redraws, c.after);
        redraws.endFrame();
        EXPECT_EQ(kept.rowsDiffering(whole), 0) << c.what;
        // And the limit drew something: the first frame alone is not the second.
        Surface first;
        // If both frames looked alike, a limited redraw that drew nothing would still pass the
        // check above.
        platform::SdlCanvas once(first.renderer);
        once.beginFrame(eng::Size(kW, kH));
        c.frame(once, c.before);
        once.endFrame();
        EXPECT_GT(first.rowsDiffering(whole), 0) << c.what;
    }
}

}  // namespace
