#pragma once

namespace platform::web {

// Whether the page runs the game at the screen's refresh or on a slower timer.
// A page that asks for every animation frame costs the browser as much as an
// animation running; at rest the map only flips a picture now and then, so
// the page waits on a timer there and a touch brings the full pace back at once.
class FramePace {
public:
    // Frames in a row, at the full pace, that must be quiet before the page rests.
    static constexpr int kSettle = 30;
    // Milliseconds between frames at rest: twice as often as the map's pictures flip,
    // so that a change every frame (something moving) shows as one.
    static constexpr double kRestMilliseconds = 50;
    // Changed frames in a row that are something moving, which needs every frame.
    // Two can be flips of pictures whose times fall close to each other.
    static constexpr int kMoving = 3;

    // After each frame: whether it showed a change, and whether the child was
    // touching or any event came in.
    void frameDone(bool changed, bool input);
    // Input arrived between frames: the next frame comes at the full pace.
    void wake();
    bool resting() const { return resting_; }

private:
    bool resting_ = false;
    int changedRun_ = 0;  // changed frames in a row
    int quiet_ = 0;       // frames in a row without input or anything moving
};

}  // namespace platform::web
