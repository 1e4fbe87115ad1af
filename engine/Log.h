#pragma once
#include <functional>
#include <string>

namespace eng {

// The engine's one log function. Lines go to stderr unless a sink is set
// (tests capture them; the platform may add a prefix).
class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(const std::string& line);
    // Returns the previous sink so that a caller can restore it.
    static Sink setSink(Sink sink);
};

}  // namespace eng
