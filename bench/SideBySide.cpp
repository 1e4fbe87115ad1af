/*
 * Times bodies in turn on a steady clock and reduces the times to medians. One function gathers
 * the seconds per call of each body in each round, another turns two such lists into a Result, and
 * both comparisons are built from these two. A body timed alone uses the same batches and the same
 * warm-up, but gives a bare median.
 */
#include "SideBySide.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Takes a copy, so that sorting leaves the caller's rounds in order. An even count gives the mean
// of the middle two: 1, 2, 4, 9 gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The clock starts after the setup, so its cost stays out of the figure. calls must be at least 1,
// as the time is divided by it.
double batch(const std::function<void()>& body, int calls, const std::function<void()>& setup) {
    if (setup) setup();
    double start = SideBySide::now();
    for (int i = 0; i < calls; ++i) body();
    return (SideBySide::now() - start) / calls;
}

}  // namespace

double SideBySide::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::vector<double>> SideBySide::rounds(const std::vector<std::function<void()>>& bodies, int rounds,
                                                    int calls, const std::function<void()>& setup) {
    const size_t n = bodies.size();
    std::vector<std::vector<double>> times(n);
    for (const auto& body : bodies) batch(body, 1, setup);
    for (int r = 0; r < rounds; ++r) {
        // Two bodies swap every round; three take turns going first.
        for (size_t k = 0; k < n; ++k) {
            // With three bodies, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1. Times are filed
            // under the body's own index, so entry r of each list belongs to round r whatever the
            // order.
            const size_t i = n == 2 ? (r % 2 ? 1 - k : k) : (k + static_cast<size_t>(r)) % n;
            times[i].push_back(batch(bodies[i], calls, setup));
        }
    }
    return times;
}

SideBySide::Result SideBySide::of(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Dividing within a round cancels load that slows both. Subjects 2, 4, 9 against limits 1,
        // 4, 3 give ratios 2, 1, 3 and so a median of 2, while the medians themselves give 4 / 3.
        // A limit of zero has no ratio and is left out.
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    }
    return Result{median(a), median(b), median(ratios)};
}

SideBySide::Result SideBySide::compare(const std::function<void()>& subject, const std::function<void()>& limit,
                                       int rounds, int calls, const std::function<void()>& setup) {
    auto t = SideBySide::rounds({subject, limit}, rounds, calls, setup);
    return of(t[0], t[1]);
}

std::pair<SideBySide::Result, SideBySide::Result> SideBySide::compareWithFloor(const std::function<void()>& subject,
                                                                               const std::function<void()>& limit,
                                                                               const std::function<void()>& floor,
                                                                               int rounds, int calls,
                                                                               const std::function<void()>& setup) {
    auto t = SideBySide::rounds({subject, limit, floor}, rounds, calls, setup);
    // Both results are set against t[1], so the subject's ratio and the floor's can be compared
    // directly.
    return {of(t[0], t[1]), of(t[2], t[1])};
}

double SideBySide::time(const std::function<void()>& body, int rounds, int calls, const std::function<void()>& setup) {
    std::vector<double> a;
    batch(body, 1, setup);
    for (int r = 0; r < rounds; ++r) a.push_back(batch(body, calls, setup));
    return median(a);
}
