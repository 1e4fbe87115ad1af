/*
 * Formats printf-style messages and hands each line to the sink, or to stderr when there is none.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {

namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
}  // namespace

void Log::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf uses up its argument list, so the measuring pass gets a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    // Empty output or a formatting error leaves the line empty, and it is still written.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    write(line);
}

void Log::write(const std::string& line) {
    // Decoding threads log too: one line at a time.
    static std::mutex one;
    std::lock_guard<std::mutex> lock(one);
    // The sink runs with the lock held, so it must not log itself: the mutex is not recursive.
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

Log::Sink Log::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace eng
