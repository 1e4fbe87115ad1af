#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of the generated pack as RGBA bytes, rows top to bottom.
struct PackPicture {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;

    bool ok() const { return w > 0 && h > 0; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }

    // The pack's file at this relative path; not ok() when it cannot be read.
    static PackPicture load(const std::string& relative);
    // The same, failing the running test with the file's name when it cannot be read.
    static PackPicture need(const std::string& relative);
};

// A pack name from a printf pattern with up to three numbers.
std::string packName(const char* pattern, int a, int b = 0, int c = 0);
