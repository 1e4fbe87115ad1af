// A frame makes the textures of pictures still decoding while they decode:
// such a texture must show the pixels that arrive, whatever their size, and
// nothing when none arrive.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/SdlCanvas.h"

namespace {

constexpr int kW = 1024, kH = 768;

// The pixels live in a heap vector because they must outlast this function; the image gets the
// lambda that deletes them.
std::shared_ptr<eng::Image> filled(int w, int h, SDL_Color c) {
    auto* px = new std::vector<uint8_t>(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px->size(); i += 4) {
        (*px)[i] = c.r, (*px)[i + 1] = c.g, (*px)[i + 2] = c.b, (*px)[i + 3] = 255;
    }
    return std::make_shared<eng::Image>(
        w, h, w * 4, px->data(), [px] { delete px; }, true);
}

TEST(TextureAhead, ATextureMadeAheadShowsThePixelsThatArrive) {
    struct Case {
        const char* what;
        int arrivingW, arrivingH;  // 0: the decode failed
        SDL_Color expected;
        bool logged;
    };
    const std::vector<Case> cases{
        {"pixels of the size made ahead", 64, 32, {200, 30, 40, 255}, false},
        {"pixels of another size", 40, 20, {200, 30, 40, 255}, false},
        {"no pixels", 0, 0, {0, 0, 0, 255}, true},
    };
    // The software renderer draws into this surface, so the test reads results without a window.
    // RGBA32 keeps the bytes in the order r, g, b, a on every machine, which the px[0] to px[2]
    // checks rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    std::vector<std::string> lines;
    auto previous = eng::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    {
        // The inner block ends the canvas before the renderer it was given is destroyed.
        platform::SdlCanvas canvas(renderer);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            lines.clear();
            // Announced as 64 x 32 in each case, even where other pixels or none arrive.
            eng::Texture picture(std::string(c.what) + ".png", 64, 32);
            canvas.makeRoomFor(picture);
            canvas.makeRoomFor(picture);  // once is enough
            picture.attach(c.arrivingW ? filled(c.arrivingW, c.arrivingH, c.expected) : nullptr);
            canvas.beginFrame(eng::Size(kW, kH));
            // Without pixels the announced size is drawn, so the probe below still falls inside
            // the picture's area.
            const auto w = static_cast<float>(c.arrivingW ? c.arrivingW : 64);
            const auto h = static_cast<float>(c.arrivingH ? c.arrivingH : 32);
            canvas.drawPicture(picture, eng::Rect(0, 0, w, h), eng::Rect(100, 100, w, h), false, eng::Color(), 0);
            canvas.endFrame();
            // SDL may batch draw calls, so they are flushed before the surface is read.
            SDL_RenderFlush(renderer);
            // The centre of the drawn picture, with y turned over: for 64 x 32 that is x = 132 and
            // row 768 - 100 - 16 = 652.
            const int x = 100 + static_cast<int>(w) / 2, y = kH - 100 - static_cast<int>(h) / 2;
            const auto* px = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            EXPECT_EQ(px[0], c.expected.r);
            EXPECT_EQ(px[1], c.expected.g);
            EXPECT_EQ(px[2], c.expected.b);
            EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
        }
    }
    // The sink set above refers to the local lines, so it must be replaced before the test
    // returns.
    eng::Log::setSink(previous);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
