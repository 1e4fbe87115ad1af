#include "platform/PngPictureDecoder.h"

#include <libdeflate.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMostSide = 1u << 14;  // larger than any picture the game has

bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(f.get());
    if (size <= 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return std::fread(out.data(), 1, out.size(), f.get()) == out.size();
}

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

unsigned char paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes one row's filter in place; `prev` is the row above, unfiltered (zeros for the first).
bool unfilter(int type, unsigned char* row, const unsigned char* prev, size_t bytes, size_t bpp) {
    switch (type) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = 0; i < bytes; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + ((left + prev[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < bytes; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0, upLeft = i >= bpp ? prev[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + paeth(left, prev[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Null when the file is not a PNG of the kind read here, or is damaged.
std::shared_ptr<eng::Image> decodePlainPng(const std::vector<unsigned char>& file) {
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return nullptr;
    uint32_t width = 0, height = 0;
    size_t channels = 0;
    std::vector<unsigned char> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) return nullptr;
        const unsigned char* type = &file[at + 4];
        const unsigned char* data = type + 4;
        // Every chunk's check, as SDL_image makes it.
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(data + length)) return nullptr;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13) return nullptr;
            width = bigEndian(data);
            height = bigEndian(data + 4);
            // 8 bits a channel, RGB or RGBA, standard compression and filters, not interlaced.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12]) return nullptr;
            channels = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
            return nullptr;  // transparency keyed on a colour: SDL_image's to apply
        } else if (!(type[0] & 0x20)) {
            return nullptr;  // a critical chunk we do not know
        }
        at += 12 + length;
    }
    if (!ended || channels == 0 || width == 0 || height == 0 || width > kMostSide || height > kMostSide) return nullptr;

    const size_t stride = channels * width;
    std::vector<unsigned char> raw((stride + 1) * height);
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(libdeflate_alloc_decompressor());
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), packed.data(), packed.size(), raw.data(), raw.size(),
                                                nullptr) != LIBDEFLATE_SUCCESS)
        return nullptr;

    const size_t pitch = 4 * static_cast<size_t>(width);
    auto* pixels = static_cast<uint8_t*>(std::malloc(pitch * height));
    if (!pixels) return nullptr;
    std::vector<unsigned char> zeros(stride, 0);
    const unsigned char* prev = zeros.data();
    for (size_t y = 0; y < height; ++y) {
        unsigned char* row = &raw[y * (stride + 1) + 1];
        if (!unfilter(row[-1], row, prev, stride, channels)) {
            std::free(pixels);
            return nullptr;
        }
        uint8_t* out = pixels + y * pitch;
        if (channels == 4) {
            std::memcpy(out, row, stride);
        } else {
            for (size_t x = 0; x < width; ++x) {
                out[4 * x] = row[3 * x];
                out[4 * x + 1] = row[3 * x + 1];
                out[4 * x + 2] = row[3 * x + 2];
                out[4 * x + 3] = 255;
            }
        }
        prev = row;
    }
    return std::make_shared<eng::Image>(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pitch),
                                        pixels, [pixels] { std::free(pixels); });
}

}  // namespace

bool PngPictureDecoder::measure(const std::string& fullPath, int& width, int& height) {
    if (!endsWithPng(fullPath)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fullPath.c_str(), "rb"), &std::fclose);
    unsigned char head[33];
    if (!f || std::fread(head, 1, sizeof head, f.get()) != sizeof head) return false;
    // The signature, then the header chunk with its check, of a kind decoded here.
    if (std::memcmp(head, kSignature, 8) != 0 || bigEndian(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        libdeflate_crc32(0, head + 12, 17) != bigEndian(head + 29))
        return false;
    uint32_t w = bigEndian(head + 16), h = bigEndian(head + 20);
    if (w == 0 || h == 0 || w > kMostSide || h > kMostSide || head[24] != 8 || (head[25] != 2 && head[25] != 6) ||
        head[26] || head[27] || head[28])
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::shared_ptr<eng::Image> PngPictureDecoder::decode(const std::string& fullPath) {
    if (!endsWithPng(fullPath)) return others_.decode(fullPath);
    std::vector<unsigned char> file;
    if (!readWhole(fullPath, file)) return others_.decode(fullPath);
    if (auto image = decodePlainPng(file)) return image;
    return others_.decode(fullPath);
}

}  // namespace platform
