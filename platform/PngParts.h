#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SplitDecode.h"
#include "platform/PngRows.h"

namespace platform {

// A big picture a frame waits for, decoded by several threads at once.
// Where the file has restart points, each part inflates and unfilters its own
// bands. Otherwise the rows are inflated first, and where the PNG's own
// filters allow it each part is a band of rows starting at a row that does
// not look at the row above; failing that each part is a band of columns and
// works down the rows a step behind the part to its left, whose last pixels a
// row's filter may read.
class PngParts : public eng::SplitDecode {
public:
    using Whole = std::function<std::shared_ptr<eng::Image>(const std::string&)>;
    // `rows` parsed, and inflated unless it has restart points; `whole`
    // decodes the file in one piece when the parts cannot.
    PngParts(std::unique_ptr<PngRows> rows, std::string path, Whole whole);
    int parts() const override { return static_cast<int>(edges_.size()) - 1; }
    void runPart(int index) override;
    // On the thread that waits for the picture.
    std::shared_ptr<eng::Image> image() override;

private:
    enum class Kind { Restarts, Rows, Columns };
    bool rowBands();
    void restartPart(size_t k, bool& opaque);
    void columnPart(size_t k, bool& opaque);

    static constexpr size_t kMostParts = 4;
    static constexpr size_t kNarrowest = 128;  // pixels a part
    std::unique_ptr<PngRows> rows_;
    std::string path_;
    Whole whole_;
    Kind kind_ = Kind::Columns;
    std::vector<size_t> edges_;  // restart bands, rows or columns
    std::unique_ptr<std::atomic<size_t>[]> done_;
    std::atomic<int> left_{0};
    std::atomic<bool> failed_{false}, seeThrough_{false};
};

}  // namespace platform
