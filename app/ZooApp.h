#pragma once
#include "engine/Application.h"

// The game's start-up, background and foreground hooks.
class ZooApp : public eng::Application {
public:
    void surfaceAttributes(eng::SurfaceAttributes& attributes) override;
    bool launched() override;
    void enteredBackground() override;
    void enteredForeground() override;
};
