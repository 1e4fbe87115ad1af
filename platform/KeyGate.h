#pragma once
namespace platform {

// Decides which key releases and close requests reach the game. Normally
// all do (and any release or a close ends the game). With the child lock on,
// none do, so a toddler cannot end the game by accident, not even through the
// window's close button; a parent ends it by holding Escape for three seconds.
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
    // True when a request to close the window should end the game.
    bool closes() const { return !childLock_; }
    // True once Escape has been held down for the hold time (child lock only).
    bool parentQuit(double now) const;
    // How far the parent's hold has come, 0 … 1; 0 when Escape is not held or there is no lock.
    double holdFraction(double now) const;

private:
    bool childLock_;
    bool escapeHeld_ = false;
    double escapeSince_ = 0;
};

}  // namespace platform
