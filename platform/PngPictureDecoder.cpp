#include "platform/PngPictureDecoder.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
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

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A PNG read and inflated, its rows still filtered: unfiltered into pixels
// row range by row range, on one thread or several.
class Inflated {
public:
    // False when the file is not a PNG of the kind read here, or is damaged.
    bool read(const std::vector<unsigned char>& file);
    // Undoes the filters of every row into the pixels, and says whether they all are opaque.
    bool unfilterAll(bool& opaque);
    // Undoes the filter of row y for columns [from, to) into the pixels, and
    // says in `opaque` whether those pixels all are. Needs the row above up
    // to `to` and this row left of `from` done first.
    bool unfilterBlock(size_t y, size_t from, size_t to, bool& opaque);
    size_t width() const { return width_; }
    size_t height() const { return height_; }
    // Row y's filter does not look at the row above.
    bool standsAlone(size_t y) const {
        unsigned char filter = raw_[y * (stride_ + 1)];
        return y == 0 || filter == 0 || filter == 1;
    }
    // Once every row is unfiltered.
    void dropRows() { raw_.reset(); }
    std::shared_ptr<eng::Image> image(bool opaque);

private:
    unsigned char* row(size_t y) { return &raw_[y * (stride_ + 1) + 1]; }

    uint32_t width_ = 0, height_ = 0;
    size_t channels_ = 0, stride_ = 0;
    std::unique_ptr<unsigned char[]> raw_;
    struct FreePixels {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, FreePixels> pixels_;
};

bool Inflated::read(const std::vector<unsigned char>& file) {
    if (file.size() < 8 + 25 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    std::vector<unsigned char> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        uint32_t length = bigEndian(&file[at]);
        if (length > file.size() - at - 12) return false;
        const unsigned char* type = &file[at + 4];
        const unsigned char* data = type + 4;
        // Every chunk's check, as SDL_image makes it.
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(data + length)) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13) return false;
            width_ = bigEndian(data);
            height_ = bigEndian(data + 4);
            // 8 bits a channel, RGB or RGBA, standard compression and filters, not interlaced.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12]) return false;
            channels_ = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || std::memcmp(type, "PLTE", 4) == 0) {
            return false;  // transparency keyed on a colour: SDL_image's to apply
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk we do not know
        }
        at += 12 + length;
    }
    if (!ended || channels_ == 0 || width_ == 0 || height_ == 0 || width_ > kMostSide || height_ > kMostSide)
        return false;

    stride_ = channels_ * width_;
    const size_t rawSize = (stride_ + 1) * height_;
    // Every byte is written by the inflate, so none is cleared first.
    raw_.reset(new unsigned char[rawSize]);
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(libdeflate_alloc_decompressor());
    size_t written = 0;
    if (!inflater ||
        libdeflate_zlib_decompress(inflater.get(), packed.data(), packed.size(), raw_.get(), rawSize, &written) !=
            LIBDEFLATE_SUCCESS ||
        written != rawSize)
        return false;
    pixels_.reset(static_cast<uint8_t*>(std::malloc(4 * static_cast<size_t>(width_) * height_)));
    return pixels_ != nullptr;
}

bool Inflated::unfilterAll(bool& opaque) {
    opaque = true;
    for (size_t y = 0; y < height_; ++y) {
        if (!unfilterBlock(y, 0, width_, opaque)) return false;
    }
    return true;
}

bool Inflated::unfilterBlock(size_t y, size_t from, size_t to, bool& opaque) {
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

std::shared_ptr<eng::Image> Inflated::image(bool opaque) {
    raw_.reset();
    uint8_t* pixels = pixels_.release();
    return std::make_shared<eng::Image>(
        static_cast<int>(width_), static_cast<int>(height_), static_cast<int>(4 * static_cast<size_t>(width_)), pixels,
        [pixels] { std::free(pixels); }, opaque);
}

// A big picture a frame waits for, unfiltered by several threads at once.
// Where the PNG's own filters allow it, each part is a band of rows starting
// at a row that does not look at the row above, and the parts need nothing of
// each other. Otherwise each part is a band of columns and works down the
// rows a step behind the part to its left, whose last pixels a row's filter
// may read.
class PngParts : public eng::SplitDecode {
public:
    PngParts(std::unique_ptr<Inflated> png, std::string path, SdlPictureDecoder& others)
        : png_(std::move(png)), path_(std::move(path)), others_(others) {
        byRows_ = rowBands();
        if (!byRows_) {
            const size_t w = png_->width();
            const size_t parts = std::clamp<size_t>(w / kNarrowest, 1, kMostParts);
            edges_.clear();
            for (size_t k = 0; k <= parts; ++k) edges_.push_back(k * w / parts);
        }
        done_ = std::make_unique<std::atomic<size_t>[]>(edges_.size());
        left_ = parts();
    }
    int parts() const override { return static_cast<int>(edges_.size()) - 1; }
    void runPart(int i) override {
        auto k = static_cast<size_t>(i);
        bool opaque = true;
        if (byRows_) {
            for (size_t y = edges_[k]; y < edges_[k + 1] && !failed_; ++y) {
                if (!png_->unfilterBlock(y, 0, png_->width(), opaque)) failed_ = true;
            }
        } else {
            for (size_t y = 0; y < png_->height(); ++y) {
                // Parts are taken in order, so the one to the left is running or done.
                if (k > 0) {
                    for (int spins = 0; done_[k - 1].load(std::memory_order_acquire) <= y; ++spins) {
                        if (spins > 64) std::this_thread::yield();
                    }
                }
                if (!failed_ && !png_->unfilterBlock(y, edges_[k], edges_[k + 1], opaque)) failed_ = true;
                done_[k].store(y + 1, std::memory_order_release);
            }
        }
        if (!opaque) seeThrough_ = true;
        // The last part to end lets the inflated rows go, off the thread that waits for the picture.
        if (--left_ == 0) png_->dropRows();
    }
    std::shared_ptr<eng::Image> image() override {
        if (failed_) return others_.decode(path_);
        return png_->image(!seeThrough_);
    }

private:
    // Row bands starting near each quarter of the picture; false when no
    // such bands share the rows out evenly enough.
    bool rowBands() {
        const size_t h = png_->height();
        edges_ = {0};
        for (size_t k = 1; k < kMostParts; ++k) {
            const size_t target = k * h / kMostParts;
            size_t best = 0;
            for (size_t d = 0; d < h / (4 * kMostParts) && !best; ++d) {
                if (target + d < h && png_->standsAlone(target + d))
                    best = target + d;
                else if (d <= target && target - d > edges_.back() && png_->standsAlone(target - d))
                    best = target - d;
            }
            if (!best || best <= edges_.back()) return false;
            edges_.push_back(best);
        }
        edges_.push_back(h);
        return true;
    }

    static constexpr size_t kMostParts = 4;
    static constexpr size_t kNarrowest = 128;  // pixels a part
    std::unique_ptr<Inflated> png_;
    std::string path_;
    SdlPictureDecoder& others_;
    bool byRows_ = false;
    std::vector<size_t> edges_;  // rows or columns
    std::unique_ptr<std::atomic<size_t>[]> done_;
    std::atomic<int> left_{0};
    std::atomic<bool> failed_{false}, seeThrough_{false};
};

}  // namespace

bool PngPictureDecoder::measure(const std::string& fullPath, int& width, int& height) {
    if (!endsWithPng(fullPath)) return false;
    // Every scene measures all its pictures at entry: one small read each, without a stream's buffer.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char head[33];
    ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof head)) return false;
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
    Inflated png;
    bool opaque = true;
    if (readWhole(fullPath, file) && png.read(file) && png.unfilterAll(opaque)) return png.image(opaque);
    return others_.decode(fullPath);
}

std::unique_ptr<eng::SplitDecode> PngPictureDecoder::split(const std::string& fullPath) {
    if (!endsWithPng(fullPath)) return nullptr;
    std::vector<unsigned char> file;
    auto png = std::make_unique<Inflated>();
    if (!readWhole(fullPath, file) || !png->read(file)) return nullptr;
    return std::make_unique<PngParts>(std::move(png), fullPath, others_);
}

}  // namespace platform
