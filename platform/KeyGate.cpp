#include "platform/KeyGate.h"

namespace platform {

void KeyGate::down(int code, double now) {
    if (code == kEscape && !escapeHeld_) {
        escapeHeld_ = true;
        escapeSince_ = now;
    }
}

bool KeyGate::up(int code) {
    if (code == kEscape) escapeHeld_ = false;
    return !childLock_;
}

bool KeyGate::parentQuit(double now) const {
    // A small allowance, so that a hold of exactly three seconds counted in frames is enough.
    return childLock_ && escapeHeld_ && now - escapeSince_ >= kHoldSeconds - 1e-6;
}

double KeyGate::holdFraction(double now) const {
    if (!childLock_ || !escapeHeld_) return 0;
    double f = (now - escapeSince_) / kHoldSeconds;
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace platform
