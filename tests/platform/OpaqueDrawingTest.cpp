// Opaque pictures are drawn without blending, and the clear is left out
// where they cover the frame: the frame must come out exactly as a plain
// clear-then-blend draw would make it, whatever the previous frame held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fixtures.h"
#include "engine/Image.h"
#include "engine/Texture.h"
#include "platform/SdlCanvas.h"

namespace {

constexpr int kW = 1024, kH = 768;

// A texture of one colour, or with a see-through ring of pixels when translucent.
std::shared_ptr<eng::Texture> picture(int w, int h, SDL_Color c, bool translucent) {
    // The pixels live on the heap because the image uses them after this function returns; the
    // deleter given to Image frees them.
    auto* px = new std::vector<uint8_t>(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px->data() + (static_cast<size_t>(y) * w + x) * 4;
            // Just the one-pixel border has alpha 100 and the inside is solid, so a look at the
            // middle alone would take the picture for opaque.
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = translucent && edge ? 100 : 255;
        }
    }
    auto img = std::make_shared<eng::Image>(w, h, w * 4, px->data(), [px] { delete px; });
    return std::make_shared<eng::Texture>(translucent ? "glass.png" : "tile.png", img);
}

// The frame's size, for every surface here.
struct Surface : SoftwareSurface {
    Surface() : SoftwareSurface(kW, kH) {}
};

// One picture to draw: translucent chooses the 64 by 64 one with the ring, otherwise a solid one
// of the frame's size, and either is stretched to dst.
struct Draw {
    bool translucent;
    eng::Rect dst;  // design points, origin bottom left
    float alpha;
};

// A frame to draw and the number of pixels the canvas is expected to clear for it.
struct Case {
    const char* what;
    std::vector<Draw> draws;
    eng::Rect clip;  // empty: none
    long cleared;
};

// Draws the case the plain way: clears the whole frame to black, then blends every picture in
// order, the opaque ones too. It takes the very textures the canvas drew, so a difference can come
// just from the way of drawing.
void drawReference(Surface& s, const Case& c, const std::vector<std::shared_ptr<eng::Texture>>& textures) {
    // The plain renderer serves all the cases, so a clip left by an earlier one is dropped first.
    SDL_RenderSetClipRect(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (c.clip.size.width > 0) {
        // Design points count up from the bottom and SDL counts down from the top: a clip 384 high
        // at y 0 starts at row 768 - 384 = 384.
        SDL_Rect r{static_cast<int>(c.clip.minX()), static_cast<int>(kH - c.clip.maxY()),
                   static_cast<int>(c.clip.size.width), static_cast<int>(c.clip.size.height)};
        SDL_RenderSetClipRect(s.renderer, &r);
    }
    for (size_t i = 0; i < c.draws.size(); ++i) {
        const Draw& d = c.draws[i];
        const eng::Image* img = textures[i]->image();
        SDL_Texture* t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width(),
                                           img->height());
        SDL_UpdateTexture(t, nullptr, img->pixels(), img->pitch());
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        // Adding a half rounds to the nearest step: alpha 0.5 becomes 128.
        SDL_SetTextureAlphaMod(t, static_cast<Uint8>(d.alpha * 255 + 0.5f));
        SDL_FRect r{d.dst.minX(), kH - d.dst.maxY(), d.dst.size.width, d.dst.size.height};
        SDL_RenderCopyExF(s.renderer, t, nullptr, &r, 0, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(t);
    }
    // SDL may hold draw calls back in a batch; the flush carries them out before the surface's
    // pixels are read directly.
    SDL_RenderFlush(s.renderer);
}

// Each case is drawn twice, by SdlCanvas and by drawReference(), and the two surfaces must agree
// in every row. The count of cleared pixels is checked as well, since a canvas that cleared
// everything would also give the right picture.
TEST(OpaqueDrawing, FramesMatchAClearThenBlendDrawAndClearOnlyWhatNothingOpaqueCovers) {
    const eng::Rect full(0, 0, kW, kH);
    const eng::Rect none;
    // The last number is the frame's 1024 * 768 pixels less those that an opaque picture surely
    // covers. The tile at (-300, -100) shows 724 by 668 of itself, which leaves 302800 to clear. A
    // faded picture, one at a fractional place and one drawn after a translucent picture save
    // nothing, so the full 786432 are expected. Under the clip just 512 * 384 are covered.
    const Case cases[] = {
        {"opaque background under a translucent picture", {{false, full, 1}, {true, {100, 100, 64, 64}, 1}}, none, 0},
        {"opaque left half", {{false, {0, 0, 512, 768}, 1}}, none, 512L * 768},
        {"two opaque tiles side by side", {{false, {0, 0, 512, 768}, 1}, {false, {512, 0, 512, 768}, 1}}, none, 0},
        {"a tile partly off screen", {{false, {-300, -100, 1024, 768}, 1}}, none, 1024L * 768 - 724L * 668},
        {"translucent first, then opaque", {{true, {0, 0, 64, 64}, 1}, {false, full, 1}}, none, 1024L * 768},
        {"opaque at a fractional place", {{false, {0.5f, 0, 1024, 768}, 1}}, none, 1024L * 768},
        {"opaque but faded", {{false, full, 0.5f}}, none, 1024L * 768},
        {"opaque inside a clip", {{false, full, 1}}, {0, 0, 512, 384}, 1024L * 768 - 512L * 384},
    };
    Surface ours, plain;
    platform::SdlCanvas canvas(ours.renderer);
    auto red = picture(kW, kH, SDL_Color{255, 0, 0, 255}, false);
    for (const auto& c : cases) {
        // Whatever the last frame left must not show through.
        canvas.beginFrame(eng::Size(kW, kH));
        // The surface is filled with red, a colour none of the cases draws, so a pixel wrongly
        // left uncleared differs from the reference.
        canvas.drawPicture(*red, eng::Rect(0, 0, kW, kH), eng::Rect(0, 0, kW, kH), false, eng::Color(), 0);
        canvas.endFrame();

        // The textures are kept in the order of the draws, so index i means the same picture here
        // and in drawReference().
        std::vector<std::shared_ptr<eng::Texture>> textures;
        for (const auto& d : c.draws)
            textures.push_back(d.translucent ? picture(64, 64, SDL_Color{0, 0, 255, 255}, true)
                                             : picture(kW, kH, SDL_Color{0, 200, 0, 255}, false));
        canvas.beginFrame(eng::Size(kW, kH));
        if (c.clip.size.width > 0) canvas.pushClip(c.clip);
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const auto& t = textures[i];
            canvas.drawPicture(*t, eng::Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())),
                               c.draws[i].dst, false, eng::Color(1, 1, 1, c.draws[i].alpha), 0);
        }
        if (c.clip.size.width > 0) canvas.popClip();
        canvas.endFrame();
        // The count has to be for this frame alone: the two tiles expect 0 straight after a case
        // that expects 393216.
        EXPECT_EQ(canvas.clearedPixels(), c.cleared) << c.what;

        drawReference(plain, c, textures);
        EXPECT_EQ(ours.rowsDiffering(plain), 0) << c.what << ": rows that differ from the plain draw";
    }
}

// Checks the opaque flag on the image and again on a texture made from the same pixels. A picture
// without pixels counts as not opaque.
TEST(OpaqueDrawing, APictureIsOpaqueOnlyWhenEveryPixelIs) {
    struct Picture {
        const char* what;
        int w, h, pitch;
        int lowX, lowY;  // a pixel with alpha 254, or -1
        bool opaque;
    };
    const Picture cases[] = {
        {"all solid", 3, 2, 12, -1, -1, true},
        {"last pixel not quite", 3, 2, 12, 2, 1, false},
        {"first pixel not quite", 3, 2, 12, 0, 0, false},
        {"row padding is not a pixel", 3, 2, 16, -1, -1, true},
        {"no pixels", 0, 0, 0, -1, -1, false},
    };
    for (const auto& c : cases) {
        // Zeroed, so padding bytes look transparent. With width 3 and pitch 16 the last 4 bytes of
        // a row stay 0, and a scan that ran into them would wrongly say not opaque.
        std::vector<uint8_t> px(static_cast<size_t>(c.pitch) * static_cast<size_t>(c.h), 0);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) px[static_cast<size_t>(y * c.pitch + 4 * x + 3)] = 255;
        // 254 is the nearest miss. For the pixel (2, 1) at pitch 12 it lands in byte 12 + 8 + 3 =
        // 23, the very last of the 24.
        if (c.lowX >= 0) px[static_cast<size_t>(c.lowY * c.pitch + 4 * c.lowX + 3)] = 254;
        // No deleter is given, as the vector owns the pixels and outlives both images.
        eng::Image img(c.w, c.h, c.pitch, px.empty() ? nullptr : px.data(), nullptr);
        EXPECT_EQ(img.opaque(), c.opaque) << c.what;
        EXPECT_EQ(eng::Texture("x.png", std::make_shared<eng::Image>(c.w, c.h, c.pitch, px.data(), nullptr)).opaque(),
                  c.opaque)
            << c.what << ", kept by the texture";
    }
}

}  // namespace
