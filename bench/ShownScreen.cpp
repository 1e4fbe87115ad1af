/*
 * Maps the file an Xvfb keeps its screen in and reads pixels from it in place. The constructor
 * sets pixels_ only after the header's figures fit the file, so a null pixels_ means no usable
 * screen and a sampling then comes out empty. The mapping is shared, so a later sampling sees what
 * was drawn since.
 */
#include "ShownScreen.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The file starts with an X window dump header: 32-bit fields, most significant byte first.
uint32_t field(const uint8_t* header, int index) {
    const uint8_t* p = header + 4 * index;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Indices of 32-bit fields, not byte offsets: kWidth = 4 is read from bytes 16 to 19.
constexpr int kHeaderSize = 0, kWidth = 4, kHeight = 5, kBitsPerPixel = 11, kBytesPerLine = 12, kColors = 19;
constexpr size_t kColorSize = 12;

}  // namespace

ShownScreen::ShownScreen(const std::string& dir) {
    int fd = open((dir + "/Xvfb_screen0").c_str(), O_RDONLY);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 100) {
        length_ = static_cast<size_t>(st.st_size);
        void* m = mmap(nullptr, length_, PROT_READ, MAP_SHARED, fd, 0);
        map_ = m == MAP_FAILED ? nullptr : m;
    }
    // The mapping stays valid without the descriptor, so it is closed whether or not mapping
    // worked.
    close(fd);
    if (!map_) return;
    const auto* h = static_cast<const uint8_t*>(map_);
    // The pixels follow the header and the colour table: a 160-byte header and 256 colours put
    // them at 160 + 12 * 256 = 3232.
    size_t offset = field(h, kHeaderSize) + kColorSize * field(h, kColors);
    pitch_ = field(h, kBytesPerLine);
    width_ = static_cast<int>(field(h, kWidth));
    height_ = static_cast<int>(field(h, kHeight));
    if (field(h, kBitsPerPixel) != 32 || offset + pitch_ * static_cast<size_t>(height_) > length_) return;
    pixels_ = h + offset;
}

ShownScreen::~ShownScreen() {
    if (map_) munmap(map_, length_);
}

void ShownScreen::sample(int width, int height, int step, std::vector<uint32_t>& out) const {
    out.clear();
    if (!pixels_) return;
    width = std::min(width, width_);
    height = std::min(height, height_);
    // Starts half a step in: step 8 over 32 rows takes 4, 12, 20 and 28. The step must be
    // positive, or the loop would not end.
    for (int y = step / 2; y < height; y += step) {
        const uint8_t* row = pixels_ + pitch_ * static_cast<size_t>(y);
        for (int x = step / 2; x < width; x += step) {
            uint32_t v;
            std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
            // Only the three low bytes are compared, so the unused fourth cannot count as a
            // difference.
            out.push_back(v & 0xffffffu);
        }
    }
}

double ShownScreen::differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Empty or unequal samplings count as no difference, which also avoids dividing by zero.
    if (a.empty() || a.size() != b.size()) return 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
    return static_cast<double>(n) / static_cast<double>(a.size());
}
