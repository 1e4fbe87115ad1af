/*
 * Calls the stored function on the first advance after each start and returns the whole dt.
 */
#include "engine/CallBack.h"

namespace eng {

void CallBack::start(Node* target) {
    Action::start(target);
    done_ = false;
}

double CallBack::advance(double dt) {
    if (!done_) {
        done_ = true;
        if (fn_) fn_(target_);
    }
    return dt;
}

}  // namespace eng
