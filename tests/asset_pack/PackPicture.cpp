/*
 * Loads pictures below ZOO_ASSET_DIR as RGBA bytes without gaps between rows. A failed load gives
 * a picture of size 0, which need() also reports as a test failure.
 */
#include "PackPicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

PackPicture PackPicture::load(const std::string& relative) {
    PackPicture pic;
    SDL_Surface* raw = IMG_Load((std::string(ZOO_ASSET_DIR) + "/" + relative).c_str());
    if (!raw) return pic;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // A surface row can be padded beyond w * 4 bytes, so each row is found by pitch and copied
        // alone.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        std::copy(row, row + s->w * 4, pic.rgba.begin() + static_cast<size_t>(y) * s->w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return pic;
}

PackPicture PackPicture::need(const std::string& relative) {
    PackPicture pic = load(relative);
    // EXPECT lets the test run on, so callers check ok() before reading pixels.
    EXPECT_TRUE(pic.ok()) << "cannot load " << relative;
    return pic;
}

std::string packName(const char* pattern, int a, int b, int c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}
