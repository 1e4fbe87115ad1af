#pragma once
#include <string>

namespace platform {

// Draws the running scene at 1024 x 768 with the software renderer and saves
// it as a PNG. Needs no window or display; false, with a log line, on failure.
bool saveScreenshot(const std::string& pngPath);

}  // namespace platform
