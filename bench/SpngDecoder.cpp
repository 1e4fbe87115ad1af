/*
 * Decodes a PNG file with libspng into a malloc'ed RGBA buffer and hands that to the image
 * together with the call that frees it. A file that cannot be opened, read or decoded gives null.
 */
#include "SpngDecoder.h"

#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::shared_ptr<eng::Image> SpngDecoder::decode(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return nullptr;
    // Declared after the file so that it is destroyed first, as the context reads from that FILE.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), &spng_ctx_free);
    spng_ihdr header{};
    size_t bytes = 0;
    if (!ctx || spng_set_png_file(ctx.get(), f.get()) != 0 || spng_get_ihdr(ctx.get(), &header) != 0 ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes) != 0)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    if (!pixels) return nullptr;
    // The TRNS flag carries transparency from a tRNS chunk into the alpha channel.
    if (spng_decode_image(ctx.get(), pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        std::free(pixels);
        return nullptr;
    }
    int w = static_cast<int>(header.width);
    return std::make_shared<eng::Image>(w, static_cast<int>(header.height), 4 * w, pixels,
                                        [pixels] { std::free(pixels); });
}
