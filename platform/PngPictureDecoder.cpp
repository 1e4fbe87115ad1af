/*
 * Measures and decodes PNG pictures, choosing by file name first and then by what the bytes hold.
 * Measuring needs only the header, while decoding takes the whole file through parsing, inflating
 * and unfiltering, and turns to the SDL decoder if a step fails. A file with usable restart points
 * can instead be handed out in parts for several threads, and those parts come back to the
 * one-piece decode if their bands fail.
 */
#include "platform/PngPictureDecoder.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "platform/PngParts.h"
#include "platform/PngRows.h"

namespace platform {

namespace {

// Upper case counts too, as in "A.PNG". The cast to unsigned char is needed because tolower is
// undefined for negative values.
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// False for an empty file or a short read, so a caller that gets true has at least one byte and
// all of them.
bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    long size = std::ftell(f.get());
    if (size <= 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return std::fread(out.data(), 1, out.size(), f.get()) == out.size();
}

}  // namespace

bool PngPictureDecoder::measure(const std::string& fullPath, int& width, int& height) {
    if (!endsWithPng(fullPath)) return false;
    // Every scene measures all its pictures at entry: one small read each, without a stream's buffer.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // 33 bytes: 8 of signature, 4 of length, 4 of type, 13 of header data and 4 of check. The
    // check covers type and data, 17 bytes from offset 12, and is stored at 29.
    unsigned char head[33];
    ssize_t got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof head)) return false;
    // The signature, then the header chunk with its check, of a kind decoded here.
    uint32_t w = 0, h = 0;
    size_t channels = 0;
    if (std::memcmp(head, PngRows::kSignature, 8) != 0 || PngRows::bigEndian(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0 || libdeflate_crc32(0, head + 12, 17) != PngRows::bigEndian(head + 29) ||
        !PngRows::header(head + 16, w, h, channels))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::shared_ptr<eng::Image> PngPictureDecoder::decode(const std::string& fullPath) {
    if (!endsWithPng(fullPath)) return others_.decode(fullPath);
    if (SdlPictureDecoder::tooLarge(fullPath)) return nullptr;
    std::vector<unsigned char> file;
    PngRows png;
    bool opaque = true;
    // The order matters: parse gathers the packed data and makes the buffers, inflateAll fills the
    // rows, and unfilterAll turns them into pixels.
    if (readWhole(fullPath, file) && png.parse(file) && png.inflateAll() && png.unfilterAll(opaque))
        return png.image(opaque);
    return others_.decode(fullPath);
}

std::unique_ptr<eng::SplitDecode> PngPictureDecoder::split(const std::string& fullPath) {
    // Too large is said once, by decode().
    if (!endsWithPng(fullPath) || SdlPictureDecoder::tooLarge(fullPath, false)) return nullptr;
    std::vector<unsigned char> file;
    auto png = std::make_unique<PngRows>();
    if (!readWhole(fullPath, file) || !png->parse(file)) return nullptr;
    // Only the bands between restart points are decoded apart; without them the picture is decoded whole.
    if (png->bandsRejected())
        eng::Log::print("picture's restart points do not fit its rows, decoded in one piece :%s", fullPath.c_str());
    if (png->bands().empty()) return nullptr;
    // The fallback captures this decoder by pointer, so the decoder must outlive the returned
    // object.
    return std::make_unique<PngParts>(std::move(png), fullPath,
                                      [this](const std::string& path) { return decode(path); });
}

}  // namespace platform
