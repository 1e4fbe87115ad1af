#include "platform/PngPictureDecoder.h"

#include <spng.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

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

}  // namespace

std::shared_ptr<eng::Image> PngPictureDecoder::decode(const std::string& fullPath) {
    if (!endsWithPng(fullPath)) return others_.decode(fullPath);
    std::vector<unsigned char> file;
    if (!readWhole(fullPath, file)) return others_.decode(fullPath);
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_ihdr header{};
    size_t bytes = 0;
    if (!ctx || spng_set_png_buffer(ctx.get(), file.data(), file.size()) != 0 ||
        spng_get_ihdr(ctx.get(), &header) != 0 || spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes) != 0)
        return others_.decode(fullPath);
    auto* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!pixels) return nullptr;
    // Transparency from a tRNS chunk, as SDL_image applies it; no gamma, as SDL_image does not.
    if (spng_decode_image(ctx.get(), pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        std::free(pixels);
        return others_.decode(fullPath);
    }
    int w = static_cast<int>(header.width), h = static_cast<int>(header.height);
    return std::make_shared<eng::Image>(w, h, 4 * w, pixels, [pixels] { std::free(pixels); });
}

}  // namespace platform
