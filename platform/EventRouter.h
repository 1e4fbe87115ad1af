#pragma once
#include <SDL.h>

#include "engine/Application.h"
#include "platform/KeyGate.h"

namespace platform {

// Turns SDL's window, mouse, touch and key events into the engine's single
// touch, key releases, close requests and the application's background and foreground hooks.
class EventRouter {
public:
    explicit EventRouter(eng::Application& app) : app_(app) {}
    // Handles every event waiting in SDL's queue.
    void pump();
    void handle(const SDL_Event& event);
    bool inBackground() const { return background_; }
    // Touches begun or ended so far: what a frame loop acts on at once.
    unsigned long touches() const { return touches_; }
    // A finger or the mouse button is down on the game.
    bool touching() const { return mouseDown_ || fingerDown_; }
    // Key releases and close requests pass through the gate (the child lock); null lets
    // every one through. `now` is the clock the gate's hold is measured on, in seconds.
    void setKeyGate(KeyGate* gate, double (*now)() = &sdlSeconds) {
        keys_ = gate;
        now_ = now;
    }
    static double sdlSeconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

private:
    void window(const SDL_WindowEvent& e);
    void toBackground();
    void toForeground();

    eng::Application& app_;
    KeyGate* keys_ = nullptr;
    double (*now_)() = &sdlSeconds;
    bool background_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    bool closeRefused_ = false;  // said once per run
    SDL_FingerID finger_ = 0;
    unsigned long touches_ = 0;
};

}  // namespace platform
