#pragma once

namespace eng {

// Whether anything on screen may look different from the frame last shown.
// Nodes of the running scene mark their changes; the frame loop draws and
// presents only when one is pending, so frames at rest cost nothing.
class ScreenChanges {
public:
    static void mark() { pending_ = true; }
    static bool pending() { return pending_; }
    // The frame just drawn shows every change marked so far.
    static void shown() { pending_ = false; }

private:
    static inline bool pending_ = true;
};

}  // namespace eng
