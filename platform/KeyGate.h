#pragma once
namespace platform {

// Decides which key releases reach the game. Normally all do (and any
// release ends the game). With the child lock on, none do, so a toddler
// cannot end the game by accident; a parent ends it by holding Escape for
// three seconds.
class KeyGate {
public:
    static constexpr int kEscape = 27;
    static constexpr double kHoldSeconds = 3.0;

    explicit KeyGate(bool childLock = false) : childLock_(childLock) {}
    bool childLock() const { return childLock_; }

    // A key went down at `now` seconds.
    void down(int code, double now);
    // A key came up; true when the release should reach the game.
    bool up(int code);
    // True once Escape has been held down for the hold time (child lock only).
    bool parentQuit(double now) const;

private:
    bool childLock_;
    bool escapeHeld_ = false;
    double escapeSince_ = 0;
};

}  // namespace platform
