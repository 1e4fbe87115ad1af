#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Image.h"

namespace eng {

// A loaded picture. The drawing back end attaches its own handle lazily,
// on the main thread, the first time the texture is drawn.
class Texture {
public:
    Texture(std::string file, std::shared_ptr<Image> image);
    // A picture of known size whose pixels are still being decoded; see attach().
    Texture(std::string file, int width, int height);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& file() const { return file_; }
    // Never the same for two textures made in one run, even at one address.
    unsigned long long serial() const { return serial_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const Image* image() const { return image_.get(); }
    // Kept after the pixels are released.
    bool opaque() const { return opaque_; }
    // Where the picture is not transparent, in its pixels from the top left;
    // the whole picture until its pixels have arrived. Kept after they are released.
    Rect drawnBox() const { return drawnBox_; }
    // Its pixels have not arrived yet: the picture cache hands them over.
    bool pending() const { return pending_; }
    // The pixels of a pending texture; null when they could not be decoded.
    void attach(std::shared_ptr<Image> image);
    // Its pixels were awaited and did not come; that has been logged.
    bool failed() const { return failed_; }

    void* backendHandle() const { return handle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> destroy);
    // The back end may drop the pixels once it holds its own copy.
    void releaseImage() { image_.reset(); }
    // The pixels, for whoever frees them once this texture goes.
    std::shared_ptr<Image> takeImage() { return std::move(image_); }

private:
    std::string file_;
    unsigned long long serial_;
    int width_, height_;
    bool opaque_;
    Rect drawnBox_;
    bool pending_ = false;
    bool failed_ = false;
    std::shared_ptr<Image> image_;
    void* handle_ = nullptr;
    std::function<void(void*)> destroy_;
};

}  // namespace eng
