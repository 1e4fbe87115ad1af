#include "platform/PngRows.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr uint32_t kMostSide = 1u << 14;  // larger than any picture the game has
// A final stored block of no bytes: ends a band's data, which stops at a
// flush point, as a stream of its own.
constexpr unsigned char kEndOfStream[5] = {0x01, 0x00, 0x00, 0xff, 0xff};

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* inflater() {
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
    return d.get();
}

unsigned char paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
    return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes one row's filter in place for bytes [begin, end); `prev` is the row
// above, unfiltered (zeros for the first). Bytes left of `begin` are already undone.
bool unfilter(int type, unsigned char* row, const unsigned char* prev, size_t begin, size_t end, size_t bpp) {
    switch (type) {
        case 0:
            return true;
        case 1:
            for (size_t i = std::max(begin, bpp); i < end; ++i)
                row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = begin; i < end; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
            return true;
        case 3:
            for (size_t i = begin; i < end; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + ((left + prev[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = begin; i < end; ++i) {
                int left = i >= bpp ? row[i - bpp] : 0, upLeft = i >= bpp ? prev[i - bpp] : 0;
                row[i] = static_cast<unsigned char>(row[i] + paeth(left, prev[i], upLeft));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

uint32_t PngRows::bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool PngRows::header(const unsigned char* data, uint32_t& width, uint32_t& height, size_t& channels) {
    width = bigEndian(data);
    height = bigEndian(data + 4);
    // 8 bits a channel, RGB or RGBA, standard compression and filters, not interlaced.
    if (width == 0 || height == 0 || width > kMostSide || height > kMostSide || data[8] != 8 ||
        (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12])
        return false;
    channels = data[9] == 6 ? 4 : 3;
    return true;
}

bool PngRows::parse(const std::vector<unsigned char>& file) {
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    const unsigned char* bandData = nullptr;
    size_t bandLength = 0;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) return false;
        const unsigned char* type = &file[at + 4];
        const unsigned char* data = type + 4;
        // Every chunk's check, as SDL_image makes it.
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(data + length)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || !header(data, width_, height_, channels_)) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed_.insert(packed_.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
            return false;  // transparency keyed on a colour: SDL_image's to apply
        } else if (std::memcmp(type, kBandChunk, 4) == 0) {
            bandData = data;
            bandLength = length;
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk we do not know
        }
        at += 12 + length;
    }
    if (!ended || channels_ == 0) return false;
    stride_ = channels_ * width_;
    if (bandData) readBands(bandData, bandLength);
    // Every byte is written by the inflate, so none is cleared first.
    raw_.reset(new unsigned char[(stride_ + 1) * height_]);
    pixels_.reset(static_cast<uint8_t*>(std::malloc(4 * static_cast<size_t>(width_) * height_)));
    return pixels_ != nullptr;
}

void PngRows::readBands(const unsigned char* data, size_t length) {
    // A zlib header without a preset dictionary, then the bands in order,
    // the first at the start of the deflate data, the last before the check.
    const size_t n = length / 8;
    bool fits = length % 8 == 0 && n >= 2 && packed_.size() > 6 && (packed_[0] & 0x0f) == 8 && (packed_[0] >> 4) <= 7 &&
                (packed_[0] * 256u + packed_[1]) % 31 == 0 && !(packed_[1] & 0x20);
    for (size_t k = 0; fits && k < n; ++k) {
        Band b{bigEndian(data + 8 * k), bigEndian(data + 8 * k + 4)};
        if (k == 0)
            fits = b.row == 0 && b.offset == 2;
        else
            fits = b.row > bands_.back().row && b.row < height_ && b.offset > bands_.back().offset &&
                   b.offset < packed_.size() - 4;
        bands_.push_back(b);
    }
    if (!fits) {
        bands_.clear();
        bandsRejected_ = true;
    }
}

bool PngRows::inflateAll() {
    const size_t rawSize = (stride_ + 1) * height_;
    size_t written = 0;
    libdeflate_decompressor* d = inflater();
    return d &&
           libdeflate_zlib_decompress(d, packed_.data(), packed_.size(), raw_.get(), rawSize, &written) ==
               LIBDEFLATE_SUCCESS &&
           written == rawSize;
}

bool PngRows::inflateBand(size_t k) {
    libdeflate_decompressor* d = inflater();
    if (!d || k >= bands_.size()) return false;
    const bool last = k + 1 == bands_.size();
    const unsigned char* from = packed_.data() + bands_[k].offset;
    const unsigned char* to = packed_.data() + (last ? packed_.size() - 4 : bands_[k + 1].offset);
    const size_t want = (bandEnd(k) - bands_[k].row) * (stride_ + 1);
    unsigned char* out = raw_.get() + bands_[k].row * (stride_ + 1);
    // The last band ends the stream itself; any other is given an end.
    thread_local std::vector<unsigned char> piece;
    if (!last) {
        piece.assign(from, to);
        piece.insert(piece.end(), std::begin(kEndOfStream), std::end(kEndOfStream));
        from = piece.data();
        to = from + piece.size();
    }
    const auto size = static_cast<size_t>(to - from);
    size_t read = 0, written = 0;
    // All of the band's data, and exactly its rows.
    return libdeflate_deflate_decompress_ex(d, from, size, out, want, &read, &written) == LIBDEFLATE_SUCCESS &&
           read == size && written == want;
}

bool PngRows::unfilterAll(bool& opaque) {
    opaque = true;
    for (size_t y = 0; y < height_; ++y) {
        if (!unfilterBlock(y, 0, width_, opaque)) return false;
    }
    return true;
}

bool PngRows::unfilterBlock(size_t y, size_t from, size_t to, bool& opaque) {
    static const std::vector<unsigned char> zeros(4 * kMostSide, 0);
    unsigned char* r = row(y);
    const unsigned char* prev = y == 0 ? zeros.data() : row(y - 1);
    if (!unfilter(r[-1], r, prev, from * channels_, to * channels_, channels_)) return false;
    uint8_t* out = pixels_.get() + y * 4 * static_cast<size_t>(width_);
    if (channels_ == 4) {
        std::memcpy(out + 4 * from, r + 4 * from, 4 * (to - from));
        uint8_t all = 0xff;
        for (size_t x = from; x < to; ++x) all &= r[4 * x + 3];
        opaque = opaque && all == 0xff;
    } else {
        for (size_t x = from; x < to; ++x) {
            out[4 * x] = r[3 * x];
            out[4 * x + 1] = r[3 * x + 1];
            out[4 * x + 2] = r[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    return true;
}

std::shared_ptr<eng::Image> PngRows::image(bool opaque) {
    raw_.reset();
    uint8_t* pixels = pixels_.release();
    return std::make_shared<eng::Image>(
        static_cast<int>(width_), static_cast<int>(height_), static_cast<int>(4 * static_cast<size_t>(width_)), pixels,
        [pixels] { std::free(pixels); }, opaque);
}

}  // namespace platform
