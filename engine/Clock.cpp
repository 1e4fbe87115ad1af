#include "engine/Clock.h"

#include <cmath>

namespace eng {

namespace {
struct State {
    bool virt = false;
    std::time_t epoch = 0;
    double elapsed = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Clock::useVirtual(std::time_t epoch) { state() = State{true, epoch, 0}; }
void Clock::useReal() { state() = State{}; }
bool Clock::isVirtual() { return state().virt; }
void Clock::advance(double seconds) { state().elapsed += seconds; }
double Clock::elapsed() { return state().elapsed; }

std::time_t Clock::now() {
    const State& s = state();
    if (!s.virt) return std::time(nullptr);
    // A hair of slack so that 60 steps of 1/60 s count as one whole second.
    return s.epoch + static_cast<std::time_t>(std::floor(s.elapsed + 1e-9));
}

}  // namespace eng
