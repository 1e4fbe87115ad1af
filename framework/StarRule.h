#pragma once

// The games timed by the seconds counter turn the seconds a game took into
// its reward level: 60 s or less gives 3 stars, up to 120 s gives 2, more gives 1.
class StarRule {
public:
    static constexpr int kThreeStarSeconds = 60;
    static constexpr int kTwoStarSeconds = 120;
    static int levelForSeconds(int seconds);
};
