#pragma once
#include <memory>

namespace eng {

class Image;

// One picture decoded by several threads at once, for a frame that waits for
// it: the parts may run together on any threads; image() once all have run.
class SplitDecode {
public:
    virtual ~SplitDecode() = default;
    virtual int parts() const = 0;
    virtual void runPart(int index) = 0;
    // The pixels; null if they could not be decoded.
    virtual std::shared_ptr<Image> image() = 0;
};

}  // namespace eng
