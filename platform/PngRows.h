#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Image.h"

namespace platform {

// The rows of one PNG of the kind the pack is made of (8-bit RGBA or RGB,
// not interlaced): read from the file, inflated whole or band by band, then
// unfiltered into RGBA pixels, on one thread or several.
//
// Big pictures in the pack carry restart points in a private chunk: rows at
// which the compressed data starts afresh (no back references across) and
// whose filter does not look at the row above. Each band between two of them
// can be inflated and unfiltered by a thread of its own. Other decoders skip
// the chunk; it is marked unsafe to copy, so an editor that changes the
// pixels drops it.
class PngRows {
public:
    // Where a band begins: its first row and the offset of its compressed
    // data in the stream of the IDAT chunks.
    struct Band {
        size_t row;
        size_t offset;
    };
    static constexpr char kBandChunk[5] = "rsPT";
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    // Checks a header chunk's 13 bytes: a size and a kind decoded here.
    static bool header(const unsigned char* data, uint32_t& width, uint32_t& height, size_t& channels);
    static uint32_t bigEndian(const unsigned char* p);

    // Reads the chunks and makes room for the rows and pixels; false when the
    // file is not a PNG of this kind, or is damaged.
    bool parse(const std::vector<unsigned char>& file);
    bool inflateAll();
    // The rows of band k, inflated from its own compressed data.
    bool inflateBand(size_t k);
    // Usable restart points, empty when the file has none.
    const std::vector<Band>& bands() const { return bands_; }
    // The file had restart points that do not fit its data.
    bool bandsRejected() const { return bandsRejected_; }
    size_t bandEnd(size_t k) const { return k + 1 < bands_.size() ? bands_[k + 1].row : height_; }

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
    void readBands(const unsigned char* data, size_t length);

    uint32_t width_ = 0, height_ = 0;
    size_t channels_ = 0, stride_ = 0;
    std::vector<unsigned char> packed_;  // the zlib stream of every IDAT chunk
    std::vector<Band> bands_;
    bool bandsRejected_ = false;
    std::unique_ptr<unsigned char[]> raw_;  // filtered rows, each after its filter byte
    struct FreePixels {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, FreePixels> pixels_;
};

}  // namespace platform
