#pragma once
#include <ctime>

namespace eng {

// The wall clock as the game reads it. Play uses the real time; tests and
// headless runs switch to a virtual clock that only moves when advanced.
class Clock {
public:
    static void useVirtual(std::time_t epoch);
    static void useReal();
    static bool isVirtual();
    static void advance(double seconds);
    // Whole seconds since the epoch, as time(NULL) would give them.
    static std::time_t now();
    // Seconds advanced on the virtual clock since useVirtual.
    static double elapsed();
};

}  // namespace eng
