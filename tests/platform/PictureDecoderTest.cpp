// The PNG decoder the game uses must give exactly SDL_image's pixels, and
// hand anything it does not read to SDL_image; headless sound plays nothing
// but still names a missing file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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

// A PNG of random filtered rows with the given filter per row: the filters
// decide which rows a split decode may start a part at.
void writeFilteredPng(const std::string& path, int width, int channels, const std::vector<uint8_t>& filters,
                      unsigned seed) {
    const size_t stride = static_cast<size_t>(width * channels);
    std::vector<uint8_t> raw;
    for (uint8_t f : filters) {
        raw.push_back(f);
        for (size_t i = 0; i < stride; ++i) {
            seed = seed * 1103515245u + 12345u;
            raw.push_back(static_cast<uint8_t>(seed >> 16));
        }
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(c, raw.size()));
    packed.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), packed.data(), packed.size()));
    libdeflate_free_compressor(c);
    std::ofstream out(path, std::ios::binary);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        auto be = [&](uint32_t v) {
            const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
            out.write(b, 4);
        };
        be(static_cast<uint32_t>(data.size()));
        out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
        be(libdeflate_crc32(0, body.data(), body.size()));
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(filters.size());
    chunk("IHDR", {static_cast<uint8_t>(w >> 24), static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                   static_cast<uint8_t>(w), static_cast<uint8_t>(h >> 24), static_cast<uint8_t>(h >> 16),
                   static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), 8,
                   static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk("IDAT", packed);
    chunk("IEND", {});
}

// A picture decoded in parts on several threads has the pixels of one decoded whole.
TEST(PictureDecoder, SplitDecodeGivesTheWholeDecodesPixels) {
    TempDir dir;
    auto pattern = [](size_t rows, auto filterOf) {
        std::vector<uint8_t> f;
        for (size_t y = 0; y < rows; ++y) f.push_back(static_cast<uint8_t>(filterOf(y)));
        return f;
    };
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> filters;
        int width;
        int parts;  // how many the decoder makes, 0 for "not readable"
    };
    const std::vector<Case> cases{
        {"mixed.png", 4, pattern(120, [](size_t y) { return y % 37 == 5   ? 1
                                                            : y % 53 == 0 ? 0
                                                                          : 2 + y % 3; }), 600, 4},
        {"mixed_rgb.png", 3, pattern(120, [](size_t y) { return y % 41 == 3 ? 1 : 4 - y % 2; }), 600, 4},
        // Rows that stand alone every few rows: shared out in bands of rows.
        {"banded.png", 4, pattern(120, [](size_t y) { return y % 6 == 0 ? 1 : 2 + y % 3; }), 600, 4},
        // Every row after the first needs the one above and the pixel to its left.
        {"chained.png", 4, pattern(120, [](size_t y) { return y == 0 ? 1 : 2 + y % 3; }), 600, 4},
        // Too narrow to share out.
        {"narrow.png", 4, pattern(120, [](size_t y) { return 4 - y % 3; }), 97, 1},
        // A filter that does not exist, deep down.
        {"bad_filter.png", 4, pattern(120, [](size_t y) { return y == 100 ? 9 : 4; }), 600, 0},
    };
    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFilteredPng(dir.file(c.name), c.width, c.channels, c.filters, 7);
        auto split = ours.split(dir.file(c.name));
        ASSERT_TRUE(split);
        EXPECT_EQ(split->parts(), c.parts ? c.parts : 4);
        std::vector<std::thread> threads;
        for (int p = 0; p < split->parts(); ++p) threads.emplace_back([&, p] { split->runPart(p); });
        for (auto& t : threads) t.join();
        auto parts = split->image();
        auto whole = ours.decode(dir.file(c.name));
        auto reference = sdl.decode(dir.file(c.name));
        ASSERT_EQ(parts != nullptr, c.parts != 0);
        ASSERT_EQ(whole != nullptr, c.parts != 0);
        ASSERT_EQ(reference != nullptr, c.parts != 0);
        if (c.parts) {
            EXPECT_TRUE(samePixels(*parts, *whole));
            EXPECT_EQ(parts->opaque(), whole->opaque());
            EXPECT_EQ(parts->opaque(), c.channels == 3);
            EXPECT_TRUE(samePixels(*parts, *reference));
        }
    }
    EXPECT_FALSE(ours.split(dir.file("missing.png")));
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
