#pragma once
#include <SDL.h>

#include <functional>
#include <string>

// A temporary folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a PNG whose pixel (x, y), from the top left, is colourAt(x, y).
void writePng(const std::string& path, int w, int h, const std::function<SDL_Color(int, int)>& colourAt);
void writeSolidPng(const std::string& path, int w, int h, SDL_Color c);
// A 16-bit mono sine tone.
void writeToneWav(const std::string& path, double seconds, double hz = 440);
// The pictures and sounds the test program's scene uses.
void writeTestGameAssets(const std::string& dir);

// An RGBA32 surface with SDL's software renderer drawing into it: the
// reference that a frame drawn another way must match.
struct SoftwareSurface {
    SoftwareSurface(int w, int h);
    ~SoftwareSurface();
    SoftwareSurface(const SoftwareSurface&) = delete;
    SoftwareSurface& operator=(const SoftwareSurface&) = delete;
    // How many rows of pixels differ from `other`'s (same size).
    int rowsDiffering(const SoftwareSurface& other) const;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// Reads one pixel of an RGBA32 surface (x, y from the top left).
SDL_Color pixelAt(SDL_Surface* s, int x, int y);
bool near(SDL_Color a, SDL_Color b, int tolerance = 12);
std::string describe(SDL_Color c);

inline constexpr SDL_Color kRed{255, 0, 0, 255};
inline constexpr SDL_Color kGreen{0, 255, 0, 255};
inline constexpr SDL_Color kBlue{0, 0, 255, 255};
inline constexpr SDL_Color kYellow{255, 255, 0, 255};
inline constexpr SDL_Color kCyan{0, 255, 255, 255};
inline constexpr SDL_Color kGrey{128, 128, 128, 255};
inline constexpr SDL_Color kDarkGreen{0, 96, 0, 255};
