#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes small PNG pictures for tests that must not depend on the asset pack.
class FixturePictures {
public:
    // A w × h picture of one colour (0xRRGGBBAA) at dir/name, making folders as needed.
    static bool write(const std::string& dir, const std::string& name, int w, int h, uint32_t rgba = 0xff8800ff);
    static bool writeText(const std::string& dir, const std::string& name, const std::string& text);
    // Makes dir a copy of the pack, in links, that lacks the one file `missing`.
    static bool packWithout(const std::string& pack, const std::string& dir, const std::string& missing);
    // The pixels of a PNG as 0xRRGGBBAA, rows from the top; empty when it cannot be read.
    static std::vector<uint32_t> pixels(const std::string& png, int& width, int& height);
};
