// The PNG decoder the game uses must give exactly SDL_image's pixels, and
// hand anything it does not read to SDL_image; headless sound plays nothing
// but still names a missing file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Fixtures.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/PictureCache.h"
#include "platform/HeadlessAudioOutput.h"
#include "platform/PngPictureDecoder.h"
#include "platform/SdlPictureDecoder.h"

namespace {

// Fixture files, sound and broken, are written to a temporary folder and read by two picture
// decoders, whose results must agree in pixels, in refusals and in the lines they log. Hand-built
// PNGs with a table of restart rows also go through the split path: split() gives an object whose
// parts run on separate threads, and image() is asked for once they have all ended. The pictures
// of the asset folder get the same treatment. The last tests ask the silent sound output for
// missing and unreadable files. Log lines are gathered by swapping the global log sink for one
// that fills a local list.
bool samePixels(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        // Rows are found by each image's own pitch and only width * 4 bytes are compared, so
        // padding at a row's end does not count. Colour under zero alpha does count.
        if (std::memcmp(a.pixels() + y * a.pitch(), b.pixels() + y * b.pitch(), static_cast<size_t>(a.width()) * 4))
            return false;
    }
    return true;
}

TEST(PictureDecoder, PngPixelsAreSdlImagesAndOtherFilesGoToSdlImage) {
    TempDir dir;
    // The products wrap at 256, as 36 * 20 = 720 does in the blue channel, while alpha stays
    // within 75..255 or is 0. Pixels with alpha 0 still carry colour, which has to survive
    // decoding.
    writePng(dir.file("gradient.png"), 37, 21, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(7 * x), static_cast<Uint8>(11 * y), static_cast<Uint8>(x * y),
                         static_cast<Uint8>((x + y) % 3 == 0 ? 0 : 255 - 5 * x)};
    });
    writeSolidPng(dir.file("solid.PNG"), 5, 5, kGreen);
    // A picture saved under the wrong name is still a picture.
    SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(bmp);
    SDL_FillRect(bmp, nullptr, SDL_MapRGBA(bmp->format, 10, 20, 30, 255));
    ASSERT_EQ(SDL_SaveBMP(bmp, dir.file("really_bmp.png").c_str()), 0);
    SDL_FreeSurface(bmp);
    // Three channels, no alpha.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(rgb);
    // The fill runs over the pitch, not the width: nine pixels take 27 bytes, and SDL pads a row
    // to a multiple of four, here 28.
    for (int i = 0; i < rgb->pitch * rgb->h; ++i) static_cast<Uint8*>(rgb->pixels)[i] = static_cast<Uint8>(i * 13);
    ASSERT_EQ(IMG_SavePNG(rgb, dir.file("rgb.png").c_str()), 0);
    SDL_FreeSurface(rgb);
    // One byte of the picture data changed: its chunk check fails.
    {
        std::ifstream in(dir.file("gradient.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With IEND taking the last 12 bytes and the data chunk's CRC the 4 before them, this byte
        // lies in the Adler-32 that closes the zlib stream.
        bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x40);
        std::ofstream(dir.file("damaged.png"), std::ios::binary) << bytes;
    }
    // The eight signature bytes are right and only what follows is not a chunk, so looking at the
    // signature alone is not enough to call the file readable.
    std::ofstream(dir.file("broken.png")) << "\x89PNG\r\n\x1a\n not really";
    std::ofstream(dir.file("empty.png"));

    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    struct Case {
        const char* file;
        bool readable;
    };
    const Case cases[] = {{"gradient.png", true}, {"solid.PNG", true},    {"really_bmp.png", true},
                          {"rgb.png", true},      {"damaged.png", false}, {"broken.png", false},
                          {"empty.png", false},   {"missing.png", false}};
    for (const auto& c : cases) {
        auto a = ours.decode(dir.file(c.file));
        auto b = sdl.decode(dir.file(c.file));
        // These two stop the test before a null image is dereferenced below, and also make both
        // decoders agree on which files are refused.
        ASSERT_EQ(a != nullptr, c.readable) << c.file;
        ASSERT_EQ(b != nullptr, c.readable) << c.file;
        if (c.readable) {
            EXPECT_TRUE(samePixels(*a, *b)) << c.file;
        }
    }
}

// How the restart points of a fixture are written.
enum class Restarts { None, Right, FirstMisplaced, OneOffByAByte };

// A PNG of random filtered rows with the given filter per row: the filters
// decide which rows a split decode may start a part at. With restart points
// the rows go in stored blocks, each band's data starting at its point.
void writeFilteredPng(const std::string& path, int width, int channels, const std::vector<uint8_t>& filters,
                      unsigned seed, const std::vector<uint32_t>& restartRows = {},
                      Restarts restarts = Restarts::None) {
    // A row in the raw data is one filter byte and then the stride: 300 pixels of 4 channels make
    // 1201 bytes. Band offsets further down count in this unit.
    const size_t stride = static_cast<size_t>(width * channels);
    std::vector<uint8_t> raw;
    for (uint8_t f : filters) {
        raw.push_back(f);
        for (size_t i = 0; i < stride; ++i) {
            // Unsigned arithmetic wraps by definition, so one seed gives the same bytes on every
            // run. The byte is taken from bits 16 to 23.
            seed = seed * 1103515245u + 12345u;
            raw.push_back(static_cast<uint8_t>(seed >> 16));
        }
    }
    // PNG and zlib both store their 32-bit numbers with the highest byte first.
    auto be = [](std::vector<uint8_t>& to, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(v >> shift));
    };
    std::vector<uint8_t> packed, table;
    if (restarts == Restarts::None) {
        libdeflate_compressor* c = libdeflate_alloc_compressor(6);
        // The buffer is first made as large as the worst case can need, then cut to the size the
        // compressor reports.
        packed.resize(libdeflate_zlib_compress_bound(c, raw.size()));
        packed.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), packed.data(), packed.size()));
        libdeflate_free_compressor(c);
    } else {
        // The zlib header comes first and offsets count from it, so band 0 starts at 2. With 300
        // pixels, 4 channels and 30 rows a band, each band takes 5 + 30 * 1201 = 36035 bytes,
        // which puts band 1 at 36037 and band 2 at 72072.
        packed = {0x78, 0x01};
        for (size_t k = 0; k < restartRows.size(); ++k) {
            uint32_t at = static_cast<uint32_t>(packed.size());
            if ((restarts == Restarts::FirstMisplaced && k == 0) || (restarts == Restarts::OneOffByAByte && k == 2))
                ++at;
            be(table, restartRows[k]);
            be(table, at);
            // Rows before the first restart row would never be written, so a list of restart rows
            // has to begin with 0 and rise.
            const size_t from = restartRows[k] * (stride + 1);
            const size_t to = k + 1 < restartRows.size() ? restartRows[k + 1] * (stride + 1) : raw.size();
            // A stored block holds at most 65535 bytes. The second band of two.png has 75 * 1201 =
            // 90075, so it becomes blocks of 65535 and 24540.
            for (size_t b = from; b < to;) {
                const auto n = static_cast<uint16_t>(std::min<size_t>(to - b, 0xffff));
                // Only the last block of the last band may carry the final flag; set any earlier,
                // it would end the stream there for a decoder reading it whole.
                const bool final = k + 1 == restartRows.size() && b + n == to;
                // A stored block's header is the flag byte, the length with its low byte first,
                // and the length's complement. Stored blocks start on whole bytes and refer to
                // nothing before them, which is what lets a band be inflated from a byte offset.
                packed.insert(packed.end(),
                              {static_cast<uint8_t>(final ? 1 : 0), static_cast<uint8_t>(n),
                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
                packed.insert(packed.end(), raw.begin() + static_cast<std::ptrdiff_t>(b),
                              raw.begin() + static_cast<std::ptrdiff_t>(b + n));
                b += n;
            }
        }
        // The checksum covers the unpacked rows of all bands together, filter bytes included.
        be(packed, libdeflate_adler32(1, raw.data(), raw.size()));
    }
    std::ofstream out(path, std::ios::binary);
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> length, body(type, type + 4), check;
        be(length, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        // The CRC covers the type and the data but not the length, and the length counts the data
        // alone.
        be(check, libdeflate_crc32(0, body.data(), body.size()));
        for (const auto* part : {&length, &body, &check})
            out.write(reinterpret_cast<const char*>(part->data()), static_cast<std::streamsize>(part->size()));
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(filters.size());
    std::vector<uint8_t> header;
    be(header, w);
    be(header, h);
    // Eight bits a channel, colour type 6 for RGBA or 2 for RGB, then the standard compression and
    // filter methods and no interlacing.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk("IHDR", header);
    // The small first letter marks the chunk as ancillary in PNG, so a decoder that does not know
    // it skips it. It goes in front of the picture data it describes.
    if (!table.empty()) chunk("rsPT", table);
    chunk("IDAT", packed);
    chunk("IEND", {});
}

// The rule is a plain function pointer, so a lambda passed here cannot capture anything.
std::vector<uint8_t> filterPattern(size_t rows, size_t (*filterOf)(size_t)) {
    std::vector<uint8_t> f;
    for (size_t y = 0; y < rows; ++y) f.push_back(static_cast<uint8_t>(filterOf(y)));
    return f;
}

// Runs every part on a thread of its own.
std::shared_ptr<eng::Image> decodeInParts(eng::SplitDecode& split) {
    std::vector<std::thread> threads;
    // The part number is captured by value, because p moves on while the threads start. The split
    // itself is shared by all of them.
    for (int p = 0; p < split.parts(); ++p) threads.emplace_back([&, p] { split.runPart(p); });
    for (auto& t : threads) t.join();
    return split.image();
}

// A picture without restart points is decoded whole, with the pixels SDL_image gives.
TEST(PictureDecoder, WithoutRestartPointsAPictureIsNotSplitAndDecodesWhole) {
    TempDir dir;
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> filters;
        bool readable;
    };
    // Rows 0, 53 and 106 of mixed.png use filter 0 and rows 5, 42, 79 and 116 filter 1, neither of
    // which needs the row above. Even so, split() must return nothing without a table. PNG defines
    // filters 0 to 4, so the 9 in row 100 makes both decoders refuse the file.
    const std::vector<Case> cases{
        {"mixed.png", 4,
         filterPattern(120, [](size_t y) -> size_t { return y % 37 == 5   ? 1
                                                            : y % 53 == 0 ? 0
                                                                          : 2 + y % 3; }), true},
        {"mixed_rgb.png", 3, filterPattern(120, [](size_t y) -> size_t { return y % 41 == 3 ? 1 : 4 - y % 2; }), true},
        // A filter that does not exist, deep down.
        {"bad_filter.png", 4, filterPattern(120, [](size_t y) -> size_t { return y == 100 ? 9 : 4; }), false},
    };
    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFilteredPng(dir.file(c.name), 600, c.channels, c.filters, 7);
        EXPECT_FALSE(ours.split(dir.file(c.name)));
        auto whole = ours.decode(dir.file(c.name));
        auto reference = sdl.decode(dir.file(c.name));
        ASSERT_EQ(whole != nullptr, c.readable);
        ASSERT_EQ(reference != nullptr, c.readable);
        if (c.readable) {
            EXPECT_TRUE(samePixels(*whole, *reference));
            // Three channels have no alpha and must be reported as opaque; the random alpha bytes
            // of the four-channel picture must not be.
            EXPECT_EQ(whole->opaque(), c.channels == 3);
        }
    }
    EXPECT_FALSE(ours.split(dir.file("missing.png")));
}

// With restart points each part inflates its own bands; points that do not
// fit the data still give the right pixels, with a line saying why.
TEST(PictureDecoder, RestartPointsLetEachPartInflateItsOwnBands) {
    TempDir dir;
    // Band starts filtered by the left pixel alone; every other row by the row above.
    auto chained = filterPattern(120, [](size_t y) -> size_t { return y % 15 == 0 ? 1 : 2 + y % 3; });
    struct Case {
        const char* name;
        int channels;
        std::vector<uint32_t> restarts;
        Restarts how;
        std::vector<uint8_t> filters;
        int parts;           // 0: not split, decoded whole
        const char* logged;  // the start of the line logged, or null
    };
    // Eight restart points still give four parts, and two points give two. A misplaced first point
    // makes split() refuse the table, while the other two bad pictures are split into four and
    // must still come out right. In needs_above.png band 2 starts at row 61, whose filter is 2 +
    // 61 % 3 = 3, the average with the row above, and that row belongs to another band.
    const std::vector<Case> cases{
        {"four.png", 4, {0, 30, 60, 90}, Restarts::Right, chained, 4, nullptr},
        {"eight_rgb.png", 3, {0, 15, 30, 45, 60, 75, 90, 105}, Restarts::Right, chained, 4, nullptr},
        {"two.png", 4, {0, 45}, Restarts::Right, chained, 2, nullptr},
        // Not a table to trust: decoded whole, as without one.
        {"misplaced.png",
         4,
         {0, 30, 60, 90},
         Restarts::FirstMisplaced,
         chained,
         0,
         "picture's restart points do not fit its rows"},
        {"off_by_one.png",
         4,
         {0, 30, 60, 90},
         Restarts::OneOffByAByte,
         chained,
         4,
         "picture's bands do not decode on their own"},
        // A band that starts on a row filtered with the row above.
        {"needs_above.png",
         4,
         {0, 30, 61, 90},
         Restarts::Right,
         chained,
         4,
         "picture's bands do not decode on their own"},
    };
    std::vector<std::string> lines;
    auto previous = eng::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is judged by its own lines only.
        lines.clear();
        writeFilteredPng(dir.file(c.name), 300, c.channels, c.filters, 11, c.restarts, c.how);
        auto split = ours.split(dir.file(c.name));
        ASSERT_EQ(split != nullptr, c.parts != 0);
        if (split) {
            EXPECT_EQ(split->parts(), c.parts);
        }
        auto parts = split ? decodeInParts(*split) : ours.decode(dir.file(c.name));
        auto reference = sdl.decode(dir.file(c.name));
        ASSERT_TRUE(parts && reference);
        EXPECT_TRUE(samePixels(*parts, *reference));
        EXPECT_EQ(parts->opaque(), c.channels == 3);
        // A whole decode reads the same stream.
        auto whole = ours.decode(dir.file(c.name));
        ASSERT_TRUE(whole);
        EXPECT_TRUE(samePixels(*whole, *reference));
        if (c.logged) {
            // One line is allowed for everything done with the picture above, so neither the whole
            // decodes nor the separate parts may repeat the complaint.
            ASSERT_EQ(lines.size(), 1u);
            // Searching backwards from position 0 can only match at the start, which makes this a
            // test for a prefix.
            EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
        } else {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
    }
    eng::Log::setSink(previous);
}

// The chunk types of a PNG file, in order.
std::vector<std::string> chunkTypes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> types;
    // The first chunk follows the 8 signature bytes. Length, type and CRC take 12 bytes around the
    // data, so the 13 bytes of IHDR move the position from 8 to 33. Fewer than 12 bytes left, or a
    // length reaching past the end, stops the loop.
    for (size_t at = 8; at + 12 <= file.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(&file[at]);
        const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
        types.emplace_back(&file[at + 4], 4);
        at += 12 + length;
    }
    return types;
}

// Every picture in the pack big enough to be decoded in parts has restart
// points that work: its bands decode on their own to SDL_image's pixels.
TEST(PictureDecoder, EveryBigPictureInThePackDecodesInBandsOfItsOwn) {
    std::vector<std::string> lines;
    auto previous = eng::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    int big = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZOO_ASSET_DIR)) {
        const std::string path = entry.path().string();
        int w = 0, h = 0;
        // The order matters: measure() has to fill in w and h before their product is compared
        // with the size from which pictures are split.
        if (entry.path().extension() != ".png" || !ours.measure(path, w, h) ||
            static_cast<long>(w) * h < eng::PictureCache::kSplitPixels)
            continue;
        SCOPED_TRACE(path);
        ++big;
        auto types = chunkTypes(path);
        auto table = std::find(types.begin(), types.end(), "rsPT");
        ASSERT_NE(table, types.end());
        // A decoder going through the chunks in order has to know the bands before it reaches the
        // data.
        EXPECT_LT(table, std::find(types.begin(), types.end(), "IDAT"));
        auto split = ours.split(path);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->parts(), 4);
        auto parts = decodeInParts(*split);
        auto reference = sdl.decode(path);
        ASSERT_TRUE(parts && reference);
        EXPECT_TRUE(samePixels(*parts, *reference));
    }
    eng::Log::setSink(previous);
    // Without a least number, an empty or wrong folder would pass with nothing checked.
    EXPECT_GE(big, 10);  // the full-screen backgrounds at least
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// A PNG whose header declares w x h, followed by a little picture data.
void writeDeclared(const std::string& path, uint32_t w, uint32_t h) {
    auto be = [](std::string& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be(out, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be(out, libdeflate_crc32(0, body.data(), body.size()));
    };
    std::string header;
    be(header, w);
    be(header, h);
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string file("\x89PNG\r\n\x1a\n", 8);
    chunk(file, "IHDR", header);
    // The chunk's CRC is right but its content is no zlib stream: the first two bytes, read as one
    // number, must be a multiple of 31, and 0x7878 is not.
    chunk(file, "IDAT", std::string(4096, '\x78'));
    chunk(file, "IEND", "");
    std::ofstream(path, std::ios::binary) << file;
}

// A picture declaring more than 4096 on a side is refused by both decoders
// with a line that names it, before its pixels are made; one whose header is
// sound and whose data is not is named when its pixels fail to arrive.
TEST(PictureDecoder, AHugeOrBrokenPictureIsRefusedWithALineNamingIt) {
    TempDir dir;
    // At four bytes a pixel this one would need 1 GiB. The next is small, about 256 KiB, but one
    // pixel too wide, so the limit must look at the sides and not only at the area.
    writeDeclared(dir.file("huge.png"), 16384, 16384);
    writeDeclared(dir.file("wide.png"), 4097, 16);
    writeSolidPng(dir.file("limit.png"), 4096, 2, kGreen);
    writePng(dir.file("damaged.png"), 300, 300, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(x), static_cast<Uint8>(y), 9, 255};
    });
    {
        // Opening for both reading and writing keeps the file's content; an output stream alone
        // would empty it first.
        std::fstream f(dir.file("damaged.png"), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-40, std::ios::end);
        f.put('\x01');
    }
    std::vector<std::string> lines;
    auto previous = eng::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    platform::PngPictureDecoder ours;
    platform::SdlPictureDecoder sdl;
    struct Case {
        const char* file;
        const char* said;
    };
    for (const Case& c : {Case{"huge.png", "16384 x 16384"}, Case{"wide.png", "4097 x 16"}}) {
        SCOPED_TRACE(c.file);
        for (eng::PictureDecoder* d : std::initializer_list<eng::PictureDecoder*>{&ours, &sdl}) {
            lines.clear();
            EXPECT_EQ(d->decode(dir.file(c.file)), nullptr);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("image not found :" + dir.file(c.file), 0), 0u) << lines[0];
            EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        }
        EXPECT_EQ(ours.split(dir.file(c.file)), nullptr);
    }
    // Drops whatever the refused pictures logged, so that the list shows whether a side of exactly
    // 4096 passes without a word.
    lines.clear();
    auto limit = ours.decode(dir.file("limit.png"));
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->width(), 4096);
    EXPECT_TRUE(lines.empty()) << lines.front();

    // In the background, as the game preloads: sized from the header at once, named when decoding fails.
    eng::Files::setAssetRoots({dir.path()});
    {
        eng::PictureCache cache;
        cache.setDecoder(std::make_shared<platform::PngPictureDecoder>());
        cache.setWorkers(4);
        cache.preloadInBackground({"damaged.png", "huge.png"});
        auto damaged = cache.load("damaged.png");
        auto huge = cache.load("huge.png");
        // Emptied after both load() calls, so the names checked below have to be logged later than
        // that. They are relative to the asset root, hence no folder in front of damaged.png.
        lines.clear();
        std::vector<eng::Texture*> both;
        // A picture that load() gave no texture for is left out, since finish() takes plain
        // pointers.
        for (const auto& t : {damaged, huge}) {
            if (t) both.push_back(t.get());
        }
        cache.finish(both);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("image not found :damaged.png")), 1);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("image not found :", 0) == 0 && l.find("huge.png") != std::string::npos;
        }));
    }
    eng::Log::setSink(previous);
}

TEST(HeadlessSound, NamesAMissingSoundOnceAndPlaysNothing) {
    TempDir dir;
    writeToneWav(dir.file("beep.wav"), 0.1);
    eng::Files::setAssetRoots({dir.path()});
    std::vector<std::string> lines;
    auto old = eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    platform::HeadlessAudioOutput out;
    EXPECT_EQ(out.playEffect("beep.wav", false, 1, 0, 1), 0);
    out.playMusic("gone.mp3", true);
    // The same missing file is asked for as music and as an effect but may be named only once, so
    // the two share their memory of what was reported.
    out.playEffect("gone.mp3", false, 1, 0, 1);
    out.playEffect("lost.wav", true, 1, 0, 1);
    // The sink refers to the local list, so the old one is put back before the list goes away.
    eng::Log::setSink(old);
    EXPECT_EQ(lines, (std::vector<std::string>{"sound not found :gone.mp3", "sound not found :lost.wav"}));
}

TEST(HeadlessSound, NamesAFileThatIsNoSoundOnceAndPlaysNothing) {
    TempDir dir;
    writeToneWav(dir.file("beep.wav"), 0.1);
    std::ofstream(dir.file("noise.mp3")) << std::string(4000, '\x55');
    std::ofstream(dir.file("empty.mp3"));
    // This file holds nothing but the start of an ID3 tag and zeros. It is absent from the
    // expected lines, so such a tag is enough to count as a sound file.
    std::ofstream(dir.file("tagged.mp3"), std::ios::binary) << "ID3\x04" << std::string(64, '\0');
    eng::Files::setAssetRoots({dir.path()});
    std::vector<std::string> lines;
    auto old = eng::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    platform::HeadlessAudioOutput out;
    // Three rounds show that an unreadable file is named the first time and not again.
    for (int i = 0; i < 3; ++i) {
        out.playMusic("noise.mp3", true);
        out.playEffect("empty.mp3", false, 1, 0, 1);
        out.playEffect("beep.wav", false, 1, 0, 1);
        out.playEffect("tagged.mp3", false, 1, 0, 1);
    }
    eng::Log::setSink(old);
    EXPECT_EQ(lines, (std::vector<std::string>{"sound unreadable :noise.mp3 (not a sound file)",
                                               "sound unreadable :empty.mp3 (not a sound file)"}));
}

}  // namespace
