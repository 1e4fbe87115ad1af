#include "store/StoreChange.h"

#include <climits>
#include <cstdlib>

int StoreChange::readInt(const std::string& key) {
    std::string text = read(key);
    if (text.empty()) return 0;
    // atoi's rules, but a number too big for an int is clamped rather than undefined.
    long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}
