/*
 * Draws the director's scene into a 32-bit RGBA surface in main memory and writes that surface out
 * as a PNG. Surface, renderer and canvas are made in that order, since each draws into the one
 * before, and are released in reverse.
 */
#include "platform/OffscreenFrame.h"

#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Log.h"

namespace platform {

std::unique_ptr<OffscreenFrame> OffscreenFrame::create(int width, int height) {
    std::unique_ptr<OffscreenFrame> f(new OffscreenFrame());
    f->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!f->surface_) {
        eng::Log::print("cannot make a %dx%d frame: %s", width, height, SDL_GetError());
        // Returning here destroys the half-built object; its destructor passes over whatever is
        // still null.
        return nullptr;
    }
    f->renderer_ = SDL_CreateSoftwareRenderer(f->surface_);
    if (!f->renderer_) {
        eng::Log::print("cannot make a software renderer: %s", SDL_GetError());
        return nullptr;
    }
    f->canvas_ = std::make_unique<SdlCanvas>(f->renderer_);
    return f;
}

OffscreenFrame::~OffscreenFrame() {
    canvas_.reset();  // its textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenFrame::render() {
    auto& d = eng::Director::instance();
    // The scene is laid out in design units, so the canvas is told the design size before anything
    // is drawn.
    canvas_->beginFrame(d.designSize());
    d.draw(*canvas_);
    canvas_->endFrame();
}

bool OffscreenFrame::savePng(const std::string& path) const {
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        eng::Log::print("cannot save screenshot %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
