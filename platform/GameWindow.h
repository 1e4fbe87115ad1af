#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/View.h"
#include "platform/SdlCanvas.h"

namespace platform {

// The desktop window and its accelerated renderer (software if there is none).
class GameWindow {
public:
    struct Settings {
        std::string title;
        int width = 1024, height = 768;
        bool fullscreen = false;
        eng::SurfaceAttributes surface;
        // True when no other canvas will draw the game's pictures.
        bool releasePixels = false;
        // Keep the design area's shape, with black borders, instead of stretching it.
        bool keepAspect = false;
        // A picture file for the window's icon; empty or unreadable: the system's default.
        std::string icon;
    };
    // SDL video must be initialised. Null, with `error` set, when no window can be opened.
    static std::unique_ptr<GameWindow> open(const Settings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Draws the director's running scene and shows it; only within area when given.
    void present(const eng::Rect* area = nullptr);
    // Presents only when something on screen changed, or the window needs
    // its picture again; true when it did.
    bool presentIfChanged();
    // The surface keeps its pixels from one frame to the next (a page's canvas
    // can): a changed frame is then drawn only where it changed.
    void setKeepsPicture(bool keeps) { keepsPicture_ = keeps; }
    // How far a parent's Escape hold has come (0 … 1), shown as a small bar filling
    // at the foot of the window; 0 shows nothing.
    void showHold(float fraction);
    // In screen coordinates, which is what mouse positions are measured in.
    eng::Size size() const;

private:
    GameWindow() = default;
    static int watch(void* self, SDL_Event* event);
    void setIcon(const std::string& path);
    void drawHold();
    // Where the GL driver can show a part of the back buffer (Mesa's
    // glXCopySubBufferMESA), every frame is shown that way: the back buffer
    // then keeps its pixels, and a changed frame is drawn and shown only
    // where it changed.
    void findPartCopy();
    void show();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    bool releasePixels_ = false;
    bool keepAspect_ = false;
    bool keepsPicture_ = false;
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer copySubBuffer_ = nullptr;
    void* (*currentDisplay_)() = nullptr;
    unsigned long (*currentDrawable_)() = nullptr;
    // With keepAspect: the frame is drawn here at its shown size, then copied between the borders.
    SDL_Texture* letterbox_ = nullptr;
    int letterboxW_ = 0, letterboxH_ = 0;
    float hold_ = 0;
    // The frame must be drawn again whatever the scene shows: the window system
    // lost it or shows it at another size, or the hold bar drawn over it changed.
    bool redraw_ = true;
};

}  // namespace platform
