#pragma once
#include <cstdint>
#include <functional>

namespace eng {

// The unseeded 32-bit random source (the system's arc4random in play).
// Tests and headless runs may seed it or replace it.
class Chance {
public:
    using Source = std::function<uint32_t()>;
    static uint32_t next();
    static void seed(uint32_t seed);
    static void setSource(Source source);
    static void useSystem();
};

}  // namespace eng
