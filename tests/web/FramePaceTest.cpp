/*
 * Checks when the web frame pacer reports rest. Each case spells a run of frames as a string,
 * plays it into a new pacer and compares only the state at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/web/FramePace.h"

namespace {

using platform::web::FramePace;

// Frames as letters: '.' quiet, 'c' changed, 't' touched (input), 'w' woken between frames.
bool restsAfter(const std::string& frames) {
    FramePace pace;
    for (char f : frames) {
        if (f == 'w') {
            pace.wake();
        } else {
            // Every letter but w is one finished frame, so a dot passes false for both flags.
            pace.frameDone(f == 'c', f == 't');
        }
    }
    return pace.resting();
}

std::string times(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

TEST(FramePace, RestsOnlyAfterHalfASecondWithoutTouchOrMovement) {
    struct Case {
        const char* what;
        std::string frames;
        bool resting;
    };
    // Thirty frames are the threshold. Five rounds of "....cc" make exactly 30 and still rest, so
    // one or two changed frames in a row do not count as movement, while a third does. After a
    // touch the count starts afresh: 40 quiet frames, a touch and 29 more are one short.
    const Case cases[] = {
        {"a fresh page runs at the full pace", "", false},
        {"29 quiet frames", times(".", 29), false},
        {"30 quiet frames", times(".", 30), true},
        {"pictures flipping every sixth frame", times(".....c", 5), true},
        {"two flips falling on frames in a row", times("....cc", 5), true},
        {"something moving every frame", times("c", 60), false},
        {"a finger held down", times("t", 60), false},
        {"a touch within the last 30 frames", times(".", 40) + "t" + times(".", 29), false},
        {"at rest, two changed frames in a row", times(".", 30) + "cc", true},
        {"at rest, something starts moving", times(".", 30) + "ccc", false},
        {"at rest, a touch", times(".", 30) + "t", false},
        {"at rest, woken by a finger between frames", times(".", 30) + "w", false},
        {"moving, then quiet again", times("c", 10) + times(".", 30), true},
    };
    for (const auto& c : cases) EXPECT_EQ(restsAfter(c.frames), c.resting) << c.what;
}

}  // namespace
