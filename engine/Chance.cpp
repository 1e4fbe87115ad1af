#include "engine/Chance.h"

#include <cstdlib>
#include <memory>
#include <random>

namespace eng {

namespace {
Chance::Source& source() {
    static Chance::Source s;
    return s;
}
}  // namespace

uint32_t Chance::next() {
    if (source()) return source()();
#ifdef __EMSCRIPTEN__
    // The browser's C library has no arc4random; this draws on the page's crypto source.
    static std::random_device device;
    return static_cast<uint32_t>(device());
#else
    return ::arc4random();
#endif
}

void Chance::seed(uint32_t s) {
    auto gen = std::make_shared<std::mt19937>(s);
    source() = [gen] { return static_cast<uint32_t>((*gen)()); };
}

void Chance::setSource(Source s) { source() = std::move(s); }
void Chance::useSystem() { source() = nullptr; }

}  // namespace eng
