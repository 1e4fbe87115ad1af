#include "platform/Screenshot.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "platform/OffscreenFrame.h"

namespace platform {

namespace {

// The encoder writes into memory first, so every byte that reaches the file
// is written by us and a short write or a full disk cannot pass unnoticed.
struct Bytes {
    std::vector<unsigned char> data;
    size_t at = 0;
};

Bytes* bytesOf(SDL_RWops* rw) { return static_cast<Bytes*>(rw->hidden.unknown.data1); }

size_t writeBytes(SDL_RWops* rw, const void* from, size_t size, size_t count) {
    Bytes* b = bytesOf(rw);
    size_t n = size * count;
    if (b->at + n > b->data.size()) b->data.resize(b->at + n);
    std::memcpy(b->data.data() + b->at, from, n);
    b->at += n;
    return count;
}

Sint64 seekBytes(SDL_RWops* rw, Sint64 offset, int whence) {
    Bytes* b = bytesOf(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_END ? static_cast<Sint64>(b->data.size())
                                          : static_cast<Sint64>(b->at);
    Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    b->at = static_cast<size_t>(to);
    return to;
}

Sint64 sizeOfBytes(SDL_RWops* rw) { return static_cast<Sint64>(bytesOf(rw)->data.size()); }
size_t readNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
int closeBytes(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

bool encode(SDL_Surface* surface, Bytes& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->size = sizeOfBytes;
    rw->seek = seekBytes;
    rw->read = readNothing;
    rw->write = writeBytes;
    rw->close = closeBytes;
    rw->hidden.unknown.data1 = &out;
    int rc = IMG_SavePNG_RW(surface, rw, 0);
    SDL_RWclose(rw);
    return rc == 0 && !out.data.empty();
}

// Every byte written and the file closed cleanly, or the reason why not.
bool writeFile(const std::string& path, const std::vector<unsigned char>& data, std::string& reason) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
    if (!ok) reason = std::strerror(errno);
    if (std::fclose(f) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

bool saveScreenshot(const std::string& pngPath) {
    // Kept for the whole process, so pictures are uploaded once, and never
    // destroyed, so that exit order cannot matter.
    static OffscreenFrame* frame = OffscreenFrame::create(1024, 768).release();
    if (!frame) return false;
    frame->render();
    Bytes png;
    if (!encode(frame->surface(), png)) {
        eng::Log::print("cannot save screenshot %s: %s", pngPath.c_str(), IMG_GetError());
        return false;
    }
    std::string reason;
    if (!writeFile(pngPath, png.data, reason)) {
        eng::Log::print("cannot save screenshot %s: %s", pngPath.c_str(), reason.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
