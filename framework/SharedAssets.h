#pragma once

// Pictures, particle descriptions and sounds that more than one scene uses,
// named once so a scene and its tests cannot disagree about them.
struct SharedAssets {
    static constexpr const char* kButtonSound = "music/zoo_button.mp3";
    static constexpr const char* kPassSound = "music/zoo_pass.mp3";
    static constexpr const char* kStarBurst = "right_star.plist";
    // The home button lives in the feeding game's folder but every game and the sticker book show it.
    static constexpr const char* kHomePicture = "foodRes/fd_home.png";
    static constexpr const char* kHomePressed = "foodRes/fd_home1.png";
    static constexpr float kHomeX = 72.5f;
    static constexpr float kHomeY = 715.5f;
    static constexpr int kHomeZ = 6;
};
