#pragma once
#include <SDL.h>

#include "engine/Application.h"
#include "platform/KeyGate.h"

namespace platform {

// Turns SDL's window, mouse, touch and key events into the engine's single
// touch, key releases and the application's background and foreground hooks.
class EventRouter {
public:
    explicit EventRouter(eng::Application& app) : app_(app) {}
    // Handles every event waiting in SDL's queue.
    void pump();
    void handle(const SDL_Event& event);
    bool inBackground() const { return background_; }
    // Key releases pass through the gate (the child lock); null lets every release through.
    void setKeyGate(KeyGate* gate) { keys_ = gate; }

private:
    void window(const SDL_WindowEvent& e);
    void toBackground();
    void toForeground();

    eng::Application& app_;
    KeyGate* keys_ = nullptr;
    bool background_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace platform
