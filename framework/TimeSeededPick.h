#pragma once

// The time-seeded generator: srand48 with the clock's whole second, then
// lrand48. Picks made within one second therefore agree, which the reward
// screen and the games' first choices rely on. Main thread only.
class TimeSeededPick {
public:
    // Reseeds from the current second; the draws that follow repeat within it.
    static void reseed();
    // The next raw draw of the generator (lrand48), without reseeding.
    static long draw();
    // Reseeds, then draws one value in 0 .. n - 1 (0 for n <= 0).
    static int below(int n);
};
