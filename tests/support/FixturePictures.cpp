#include "FixturePictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

bool FixturePictures::write(const std::string& dir, const std::string& name, int w, int h, uint32_t rgba) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(p.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!s) return false;
    SDL_FillRect(s, nullptr, rgba);
    bool ok = IMG_SavePNG(s, p.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool FixturePictures::writeText(const std::string& dir, const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p);
    out << text;
    return static_cast<bool>(out);
}
