/*
 * Wraps the drand48 family, whose state is process-wide: a reseed here restarts the sequence for
 * other lrand48 callers too.
 */
#include "framework/TimeSeededPick.h"

#include <cstdlib>

#include "engine/Clock.h"

void TimeSeededPick::reseed() { srand48(static_cast<long>(eng::Clock::now())); }

long TimeSeededPick::draw() { return lrand48(); }

int TimeSeededPick::below(int n) {
    reseed();
    // Drawn before the test, so n <= 0 still advances the generator.
    long r = draw();
    if (n <= 0) return 0;
    return static_cast<int>(r % n);
}
