/*
 * Keeps a picture's facts apart from its pixels, so size, opacity and drawn box outlive the image.
 * A texture starts either complete or pending, and attach() settles a pending one as loaded or
 * failed.
 */
#include "engine/Texture.h"

#include <atomic>

#include "engine/Log.h"

namespace eng {

namespace {
unsigned long long nextSerial() {
    // Atomic, so textures may be made on several threads; the first serial is 1.
    static std::atomic<unsigned long long> counter{0};
    return ++counter;
}
}  // namespace

Texture::Texture(std::string file, std::shared_ptr<Image> image)
    : file_(std::move(file)),
      serial_(nextSerial()),
      width_(image ? image->width() : 0),
      height_(image ? image->height() : 0),
      opaque_(image && image->opaque()),
      drawnBox_(image ? image->drawnBox() : Rect()),
      image_(std::move(image)) {}

Texture::Texture(std::string file, int width, int height)
    : file_(std::move(file)),
      serial_(nextSerial()),
      width_(width),
      height_(height),
      opaque_(false),
      drawnBox_(0, 0, static_cast<float>(width), static_cast<float>(height)),
      pending_(true) {}

void Texture::attach(std::shared_ptr<Image> image) {
    // The picture was taken for loadable by its header; the rest of it was not.
    if (!image) Log::print("image not found :%s", file_.c_str());
    failed_ = !image;
    pending_ = false;
    // These read the image before it is moved into image_ below. Width and height keep the values
    // given at construction.
    opaque_ = image && image->opaque();
    drawnBox_ = image ? image->drawnBox() : Rect();
    image_ = std::move(image);
}

Texture::~Texture() {
    if (handle_ && destroy_) destroy_(handle_);
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> destroy) {
    // The old handle is freed with its own destroy function before both are replaced.
    if (handle_ && destroy_) destroy_(handle_);
    handle_ = handle;
    destroy_ = std::move(destroy);
}

}  // namespace eng
