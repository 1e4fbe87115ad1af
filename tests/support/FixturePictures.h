#pragma once
#include <cstdint>
#include <string>

// Writes small PNG pictures for tests that must not depend on the asset pack.
class FixturePictures {
public:
    // A w × h picture of one colour (0xRRGGBBAA) at dir/name, making folders as needed.
    static bool write(const std::string& dir, const std::string& name, int w, int h, uint32_t rgba = 0xff8800ff);
    static bool writeText(const std::string& dir, const std::string& name, const std::string& text);
};
