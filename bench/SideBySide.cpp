#include "SideBySide.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

SideBySide::Result SideBySide::compare(const std::function<void()>& subject, const std::function<void()>& limit,
                                       int rounds, int calls, const std::function<void()>& setup) {
    std::vector<double> a, b, ratios;
    // One untimed round of each warms caches and lazy set-up.
    batch(subject, 1, setup);
    batch(limit, 1, setup);
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            a.push_back(batch(subject, calls, setup));
            b.push_back(batch(limit, calls, setup));
        } else {
            b.push_back(batch(limit, calls, setup));
            a.push_back(batch(subject, calls, setup));
        }
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    }
    return Result{median(a), median(b), median(ratios)};
}

double SideBySide::time(const std::function<void()>& body, int rounds, int calls, const std::function<void()>& setup) {
    std::vector<double> a;
    batch(body, 1, setup);
    for (int r = 0; r < rounds; ++r) a.push_back(batch(body, calls, setup));
    return median(a);
}
