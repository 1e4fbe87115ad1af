#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What an Xvfb shows, read from the file it keeps its screen in (-fbdir):
// the benchmark polls it to see a frame arrive without asking the server.
class ShownScreen {
public:
    explicit ShownScreen(const std::string& framebufferDir);
    ~ShownScreen();
    ShownScreen(const ShownScreen&) = delete;
    ShownScreen& operator=(const ShownScreen&) = delete;
    bool ok() const { return pixels_ != nullptr; }

    // Every `step`-th pixel of every `step`-th row of the area from the top left.
    void sample(int width, int height, int step, std::vector<uint32_t>& out) const;
    // The share of samples that differ between two samplings.
    static double differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

private:
    void* map_ = nullptr;
    size_t length_ = 0;
    const uint8_t* pixels_ = nullptr;
    size_t pitch_ = 0;
    int width_ = 0, height_ = 0;
};
