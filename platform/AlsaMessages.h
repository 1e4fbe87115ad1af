#pragma once

namespace platform {

// The sound library on Linux prints its own lines on standard error when
// there is no sound card, ahead of the game's one clear message. This turns
// them off, so a machine without sound says so once, in the game's words.
class AlsaMessages {
public:
    // Safe to call when the library is not installed; then it does nothing.
    static void silence();
};

}  // namespace platform
