// The PNG decoder the game uses must give exactly SDL_image's pixels, and
// hand anything it does not read to SDL_image; headless sound plays nothing
// but still names a missing file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/HeadlessAudioOutput.h"
#include "platform/PngPictureDecoder.h"
#include "platform/SdlPictureDecoder.h"

namespace {

bool samePixels(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.pixels() + y * a.pitch(), b.pixels() + y * b.pitch(), static_cast<size_t>(a.width()) * 4))
            return false;
    }
    return true;
}

TEST(PictureDecoder, PngPixelsAreSdlImagesAndOtherFilesGoToSdlImage) {
    TempDir dir;
    writePng(dir.file("gradient.png"), 37, 21, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(7 * x), static_cast<Uint8>(11 * y), static_cast<Uint8>(x * y),
                         static_cast<Uint8>((x + y) % 3 == 0 ? 0 : 255 - 5 * x)};
    });
    writeSolidPng(dir.file("solid.PNG"), 5, 5, kGreen);
    // A picture saved under the wrong name is still a picture.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(bmp);
    SDL_FillRect(bmp, nullptr, SDL_MapRGBA(bmp->format, 10, 20, 30, 255));
    ASSERT_EQ(SDL_SaveBMP(bmp, dir.file("really_bmp.png").c_str()), 0);
    SDL_FreeSurface(bmp);
    // Three channels, no alpha.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(rgb);
    for (int i = 0; i < rgb->pitch * rgb->h; ++i) static_cast<Uint8*>(rgb->pixels)[i] = static_cast<Uint8>(i * 13);
    ASSERT_EQ(IMG_SavePNG(rgb, dir.file("rgb.png").c_str()), 0);
    SDL_FreeSurface(rgb);
    // One byte of the picture data changed: its chunk check fails.
    {
        std::ifstream in(dir.file("gradient.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x40);
        std::ofstream(dir.file("damaged.png"), std::ios::binary) << bytes;
    }
    std::ofstream(dir.file("broken.png")) << "\x89PNG\r\n\x1a\n not really";
    std::ofstream(dir.file("empty.png"));

    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    struct Case {
        const char* file;
        bool readable;
    };
    const Case cases[] = {{"gradient.png", true}, {"solid.PNG", true},    {"really_bmp.png", true},
                          {"rgb.png", true},      {"damaged.png", false}, {"broken.png", false},
                          {"empty.png", false},   {"missing.png", false}};
    for (const auto& c : cases) {
        auto a = ours.decode(dir.file(c.file));
        auto b = sdl.decode(dir.file(c.file));
        ASSERT_EQ(a != nullptr, c.readable) << c.file;
        ASSERT_EQ(b != nullptr, c.readable) << c.file;
        if (c.readable) {
            EXPECT_TRUE(samePixels(*a, *b)) << c.file;
        }
    }
}

TEST(HeadlessSound, NamesAMissingSoundOnceAndPlaysNothing) {
    TempDir dir;
    writeToneWav(dir.file("beep.wav"), 0.1);
    eng::Files::setAssetRoots({dir.path()});
    std::vector<std::string> lines;
    auto old = eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    platform::HeadlessAudioOutput out;
    EXPECT_EQ(out.playEffect("beep.wav", false, 1, 0, 1), 0);
    out.playMusic("gone.mp3", true);
    out.playEffect("gone.mp3", false, 1, 0, 1);
    out.playEffect("lost.wav", true, 1, 0, 1);
    eng::Log::setSink(old);
    EXPECT_EQ(lines, (std::vector<std::string>{"sound not found :gone.mp3", "sound not found :lost.wav"}));
}

}  // namespace
