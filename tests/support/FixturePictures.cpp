/*
 * Makes the files on disk that picture tests load, and reads PNGs back as plain numbers. Writer
 * and reader both go through 32-bit RGBA8888 surfaces, so a colour handed to one can be compared
 * directly with the values from the other. No state is kept between calls.
 */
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

bool FixturePictures::packWithout(const std::string& pack, const std::string& dir, const std::string& missing) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Removes links themselves without following them, so clearing a former copy leaves the pack
    // untouched.
    fs::remove_all(dir, ec);
    fs::path from = pack, to = dir;
    // Down the folders of the missing file: each made for real, its other entries linked.
    for (const auto& part : fs::path(missing)) {
        // For missing = "ui/a.png", the first pass makes dir and links all of the pack but ui; the
        // second makes dir/ui and links all of pack/ui but a.png. The loop ends with to at
        // dir/ui/a.png, which is not created.
        fs::create_directories(to, ec);
        if (ec) return false;
        for (const auto& entry : fs::directory_iterator(from, ec)) {
            if (entry.path().filename() == part) continue;
            // The target is absolute because a relative one would be resolved from the link's own
            // folder.
            fs::create_symlink(fs::absolute(entry.path()), to / entry.path().filename(), ec);
            if (ec) return false;
        }
        from /= part;
        to /= part;
    }
    return !ec;
}

std::vector<uint32_t> FixturePictures::pixels(const std::string& png, int& width, int& height) {
    std::vector<uint32_t> out;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    // The sizes are set only on success; a failed read leaves the caller's values as they were.
    width = s->w;
    height = s->h;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // The pitch counts bytes and may exceed width * 4, so each row is found by byte offset and
        // its padding is left out.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + width);
    }
    SDL_FreeSurface(s);
    return out;
}
