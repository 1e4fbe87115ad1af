#pragma once
#include <optional>
#include <string>

#include "engine/Application.h"

// The game's start-up, background and foreground hooks.
class ZooApp : public eng::Application {
public:
    // A parent's choice of language, stored at start-up as the map's language button stores it.
    void chooseLanguage(bool chinese) { language_ = chinese; }
    // Moves the saved game in `folder` aside (never deleting it), saying so on standard
    // output, so that the next start is a first start. The process's exit status.
    static int resetSavedGame(const std::string& folder);

    void surfaceAttributes(eng::SurfaceAttributes& attributes) override;
    bool launched() override;
    void enteredBackground() override;
    void enteredForeground() override;

private:
    std::optional<bool> language_;
};
