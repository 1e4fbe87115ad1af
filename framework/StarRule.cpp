/*
 * Tests the slower limit first, with strict comparisons: 61 gives 2, 121 gives 1.
 */
#include "framework/StarRule.h"

int StarRule::levelForSeconds(int seconds) {
    if (seconds > kTwoStarSeconds) return 1;
    if (seconds > kThreeStarSeconds) return 2;
    return 3;
}
