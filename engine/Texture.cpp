#include "engine/Texture.h"

namespace eng {

Texture::Texture(std::string file, std::shared_ptr<Image> image)
    : file_(std::move(file)),
      width_(image ? image->width() : 0),
      height_(image ? image->height() : 0),
      opaque_(image && image->opaque()),
      image_(std::move(image)) {}

Texture::Texture(std::string file, int width, int height)
    : file_(std::move(file)), width_(width), height_(height), opaque_(false), pending_(true) {}

void Texture::attach(std::shared_ptr<Image> image) {
    pending_ = false;
    opaque_ = image && image->opaque();
    image_ = std::move(image);
}

Texture::~Texture() {
    if (handle_ && destroy_) destroy_(handle_);
}

void Texture::setBackendHandle(void* handle, std::function<void(void*)> destroy) {
    if (handle_ && destroy_) destroy_(handle_);
    handle_ = handle;
    destroy_ = std::move(destroy);
}

}  // namespace eng
