/*
 * Turns a picture file into an eng::Image of RGBA bytes. decode() first has tooLarge() read just
 * the 24 header bytes, so an oversized PNG is turned away before SDL_image allocates its pixels.
 * It then loads the file, converts the surface if its format differs, and hands it to the image.
 * Each failure on the way gives null.
 */
#include "platform/SdlPictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/Log.h"
#include "engine/WorkerPool.h"

namespace platform {

SdlPictureDecoder::SdlPictureDecoder() {
    static const bool started = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        // A failed decode on a worker leaves SDL's error text in that thread's storage.
        eng::WorkerPool::atThreadEnd(SDL_TLSCleanup);
        return true;
    }();
    (void)started;
}

bool SdlPictureDecoder::tooLarge(const std::string& fullPath, bool say) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fullPath.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    // The signature, the header chunk's length and name, then its width and height.
    unsigned char head[24];
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A short file or one that is not a PNG is not judged here: false lets decode() go on to
    // IMG_Load.
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto big = [](const unsigned char* p) {
        // PNG stores numbers high byte first: 00 00 10 01 gives 4097, one over the limit. Each
        // byte is widened before its shift, as a high byte of 0x80 or more would overflow an int.
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    };
    uint32_t w = big(head + 16), h = big(head + 20);
    if (w <= kLargestSide && h <= kLargestSide) return false;
    if (!say) return true;
    eng::Log::print("image not found :%s (it declares %u x %u pixels, more than %u x %u)", fullPath.c_str(),
                    static_cast<unsigned>(w), static_cast<unsigned>(h), static_cast<unsigned>(kLargestSide),
                    static_cast<unsigned>(kLargestSide));
    return true;
}

std::shared_ptr<eng::Image> SdlPictureDecoder::decode(const std::string& fullPath) {
    if (tooLarge(fullPath)) return nullptr;
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // The conversion made a new surface or failed; the loaded one is finished with either way.
        SDL_FreeSurface(loaded);
        if (!rgba) return nullptr;
    }
    // The pixels belong to the surface, so freeing it is left to the callback that goes with them.
    return std::make_shared<eng::Image>(rgba->w, rgba->h, rgba->pitch, static_cast<const uint8_t*>(rgba->pixels),
                                        [rgba] { SDL_FreeSurface(rgba); });
}

}  // namespace platform
