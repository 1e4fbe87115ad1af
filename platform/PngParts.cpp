#include "platform/PngParts.h"

#include <algorithm>

#include "engine/Log.h"

namespace platform {

PngParts::PngParts(std::unique_ptr<PngRows> rows, std::string path, Whole whole)
    : rows_(std::move(rows)), path_(std::move(path)), whole_(std::move(whole)) {
    const size_t bands = rows_->bands().size();
    const size_t parts = std::clamp<size_t>(bands, 1, kMostParts);
    for (size_t k = 0; k <= parts; ++k) edges_.push_back(k * bands / parts);
    left_ = static_cast<int>(parts);
}

void PngParts::runPart(int index) {
    const auto k = static_cast<size_t>(index);
    bool opaque = true;
    for (size_t b = edges_[k]; b < edges_[k + 1] && !failed_; ++b) {
        const size_t first = rows_->bands()[b].row;
        // A band that needs the row above it is not a band.
        if (!rows_->inflateBand(b) || !rows_->standsAlone(first)) {
            failed_ = true;
            break;
        }
        for (size_t y = first; y < rows_->bandEnd(b) && !failed_; ++y) {
            if (!rows_->unfilterBlock(y, 0, rows_->width(), opaque)) failed_ = true;
        }
    }
    if (!opaque) seeThrough_ = true;
    // The last part to end lets the inflated rows go, off the thread that waits for the picture.
    if (--left_ == 0) rows_->dropRows();
}

std::shared_ptr<eng::Image> PngParts::image() {
    if (failed_ || edges_.back() == 0) {
        eng::Log::print("picture's bands do not decode on their own, decoded in one piece :%s", path_.c_str());
        return whole_(path_);
    }
    return rows_->image(!seeThrough_);
}

}  // namespace platform
