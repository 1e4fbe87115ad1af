#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SplitDecode.h"
#include "platform/PngRows.h"

namespace platform {

// A big picture a frame waits for, decoded by several threads at once: each
// part inflates and unfilters its own bands between the file's restart
// points. (The asset generator writes them into every big picture; one
// without them is decoded whole.)
class PngParts : public eng::SplitDecode {
public:
    using Whole = std::function<std::shared_ptr<eng::Image>(const std::string&)>;
    // `rows` parsed, with restart points; `whole` decodes the file in one
    // piece when its bands cannot be decoded on their own.
    PngParts(std::unique_ptr<PngRows> rows, std::string path, Whole whole);
    int parts() const override { return static_cast<int>(edges_.size()) - 1; }
    void runPart(int index) override;
    // On the thread that waits for the picture.
    std::shared_ptr<eng::Image> image() override;

private:
    static constexpr size_t kMostParts = 4;
    std::unique_ptr<PngRows> rows_;
    std::string path_;
    Whole whole_;
    std::vector<size_t> edges_;  // the first band of each part, then the number of bands
    std::atomic<int> left_{0};
    std::atomic<bool> failed_{false}, seeThrough_{false};
};

}  // namespace platform
