/*
 * Makes what the platform tests work on: temporary folders, PNG pictures and WAV tones computed on
 * the spot, and software-drawn surfaces with helpers to compare their pixels. The file writers
 * throw when they fail, so a test stops at the bad fixture and not later at a puzzling result.
 * writeTestGameAssets() builds its set from the same writers, into a folder that must already
 * exist.
 */
#include "Fixtures.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a literal.
    char tmpl[] = "/tmp/zoo-platform-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there and does not throw it out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writePng(const std::string& path, int w, int h, const std::function<SDL_Color(int, int)>& colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < h; ++y) {
        // Rows are pitch bytes apart, which may be more than 4 * w. RGBA32 means the bytes lie in
        // the order r, g, b, a on any machine.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            SDL_Color c = colourAt(x, y);
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // The result is kept in rc so that the surface is freed before a failure throws.
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path);
}

void writeSolidPng(const std::string& path, int w, int h, SDL_Color c) {
    writePng(path, w, h, [c](int, int) { return c; });
}

void writeToneWav(const std::string& path, double seconds, double hz) {
    const uint32_t rate = 22050;
    const auto n = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples(n);
    for (uint32_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
    // WAV numbers are little-endian, so they are written byte by byte, lowest first, whatever the
    // machine's own order.
    auto le32 = [](std::ofstream& o, uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto le16 = [](std::ofstream& o, uint16_t v) {
        o.put(static_cast<char>(v & 0xff));
        o.put(static_cast<char>(v >> 8));
    };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, then 2 per
    // sample. Half a second is 11025 samples, so 22050 bytes of data and 22086 here.
    le32(o, 36 + n * 2);
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    le16(o, 1);  // PCM
    le16(o, 1);  // mono
    le32(o, rate);
    // Bytes per second: one channel of 2 bytes per sample.
    le32(o, rate * 2);
    le16(o, 2);
    le16(o, 16);
    o.write("data", 4);
    le32(o, n * 2);
    for (int16_t v : samples) le16(o, static_cast<uint16_t>(v));
    if (!o) throw std::runtime_error("cannot write " + path);
}

void writeTestGameAssets(const std::string& dir) {
    writeSolidPng(dir + "/bg.png", 16, 16, kBlue);
    writeSolidPng(dir + "/red.png", 64, 64, kRed);
    writeSolidPng(dir + "/btn.png", 100, 60, kGreen);
    writeSolidPng(dir + "/btn_down.png", 100, 60, kDarkGreen);
    writeToneWav(dir + "/tap.wav", 0.2);
    writeToneWav(dir + "/music.wav", 0.5, 330);
}

SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    // A null surface or a place outside it gives transparent black, so a caller can tell it from
    // opaque black by the alpha.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
    Uint32 v = 0;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Alpha is left out of the comparison: two colours that differ in alpha alone are near.
bool near(SDL_Color a, SDL_Color b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(SDL_Color c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d, %d, %d)", c.r, c.g, c.b);
    return buf;
}

SoftwareSurface::SoftwareSurface(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
}

SoftwareSurface::~SoftwareSurface() {
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

int SoftwareSurface::rowsDiffering(const SoftwareSurface& other) const {
    int rows = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* a = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        const auto* b = static_cast<const uint8_t*>(other.surface->pixels) + y * other.surface->pitch;
        // Just the w * 4 bytes of pixels are compared; padding at the end of a row may differ.
        rows += std::memcmp(a, b, static_cast<size_t>(surface->w) * 4) != 0 ? 1 : 0;
    }
    return rows;
}
