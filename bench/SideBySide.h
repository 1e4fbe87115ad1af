#pragma once
#include <functional>
#include <utility>
#include <vector>

// Times a subject and its limit alternately, round after round, so that
// both see the same machine noise, and keeps the median of each.
class SideBySide {
public:
    struct Result {
        double subject = 0;  // median seconds per call
        double limit = 0;
        // The median of each round's subject against the same round's limit:
        // steadier than the medians' ratio while the machine's load drifts.
        double perRound = 0;
        double ratio() const { return limit > 0 ? subject / limit : 0; }
    };

    // Each round times `calls` calls of the subject, then as many of the limit
    // (the order swaps every round). `setup`, if given, runs untimed before each batch.
    static Result compare(const std::function<void()>& subject, const std::function<void()>& limit, int rounds,
                          int calls = 1, const std::function<void()>& setup = nullptr);
    // The same with a third body, a floor for the subject timed in the same
    // rounds (the order turns every round): the second result is the floor
    // against the same limit, its perRound from the same rounds.
    static std::pair<Result, Result> compareWithFloor(const std::function<void()>& subject,
                                                      const std::function<void()>& limit,
                                                      const std::function<void()>& floor, int rounds, int calls = 1,
                                                      const std::function<void()>& setup = nullptr);
    // Median seconds per call of one body, timed alone (for fixed limits).
    static double time(const std::function<void()>& body, int rounds, int calls = 1,
                       const std::function<void()>& setup = nullptr);
    static double now();

    // Seconds per call of each body in each round, the bodies taking turns to
    // go first; one untimed round first warms caches and lazy set-up.
    static std::vector<std::vector<double>> rounds(const std::vector<std::function<void()>>& bodies, int rounds,
                                                   int calls, const std::function<void()>& setup);
    // The medians of a and b, and of a's rounds against b's.
    static Result of(const std::vector<double>& a, const std::vector<double>& b);
};
