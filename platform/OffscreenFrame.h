#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/SdlCanvas.h"

namespace platform {

// A frame drawn in memory by SDL's software renderer: headless runs and
// screenshots use it, with the same canvas code as the window.
class OffscreenFrame {
public:
    // Null, with a log line, when the surface or renderer cannot be made.
    static std::unique_ptr<OffscreenFrame> create(int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Draws the director's running scene (black where it shows nothing).
    void render();
    // Writes the last rendered frame; false, with a log line, on failure.
    bool savePng(const std::string& path) const;

    SDL_Surface* surface() const { return surface_; }
    SdlCanvas& canvas() { return *canvas_; }

private:
    OffscreenFrame() = default;

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace platform
