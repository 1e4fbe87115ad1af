#include "platform/Screenshot.h"

#include "platform/OffscreenFrame.h"

namespace platform {

bool saveScreenshot(const std::string& pngPath) {
    // Kept for the whole process, so pictures are uploaded once, and never
    // destroyed, so that exit order cannot matter.
    static OffscreenFrame* frame = OffscreenFrame::create(1024, 768).release();
    if (!frame) return false;
    frame->render();
    return frame->savePng(pngPath);
}

}  // namespace platform
