/*
 * Input or a third changed frame in a row restores the full pace; 30 quiet frames in a row bring
 * rest.
 */
#include "platform/web/FramePace.h"

namespace platform::web {

void FramePace::frameDone(bool changed, bool input) {
    changedRun_ = changed ? changedRun_ + 1 : 0;
    if (input || changedRun_ >= kMoving) {
        wake();
        return;
    }
    // One or two changed frames in a row still count as quiet.
    if (!resting_ && ++quiet_ >= kSettle) resting_ = true;
}

void FramePace::wake() {
    resting_ = false;
    quiet_ = 0;
}

}  // namespace platform::web
