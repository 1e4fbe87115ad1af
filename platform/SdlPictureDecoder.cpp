#include "platform/SdlPictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

SdlPictureDecoder::SdlPictureDecoder() {
    static const bool started = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)started;
}

std::shared_ptr<eng::Image> SdlPictureDecoder::decode(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return nullptr;
    }
    return std::make_shared<eng::Image>(rgba->w, rgba->h, rgba->pitch, static_cast<const uint8_t*>(rgba->pixels),
                                        [rgba] { SDL_FreeSurface(rgba); });
}

}  // namespace platform
