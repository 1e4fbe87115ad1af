#include "platform/PngParts.h"

#include <algorithm>
#include <thread>

#include "engine/Log.h"

namespace platform {

PngParts::PngParts(std::unique_ptr<PngRows> rows, std::string path, Whole whole)
    : rows_(std::move(rows)), path_(std::move(path)), whole_(std::move(whole)) {
    if (const size_t bands = rows_->bands().size()) {
        kind_ = Kind::Restarts;
        const size_t parts = std::min(bands, kMostParts);
        for (size_t k = 0; k <= parts; ++k) edges_.push_back(k * bands / parts);
    } else if (rowBands()) {
        kind_ = Kind::Rows;
    } else {
        const size_t w = rows_->width();
        const size_t parts = std::clamp<size_t>(w / kNarrowest, 1, kMostParts);
        edges_.clear();
        for (size_t k = 0; k <= parts; ++k) edges_.push_back(k * w / parts);
    }
    done_ = std::make_unique<std::atomic<size_t>[]>(edges_.size());
    left_ = parts();
}

void PngParts::runPart(int index) {
    const auto k = static_cast<size_t>(index);
    bool opaque = true;
    switch (kind_) {
        case Kind::Restarts:
            restartPart(k, opaque);
            break;
        case Kind::Rows:
            for (size_t y = edges_[k]; y < edges_[k + 1] && !failed_; ++y) {
                if (!rows_->unfilterBlock(y, 0, rows_->width(), opaque)) failed_ = true;
            }
            break;
        case Kind::Columns:
            columnPart(k, opaque);
            break;
    }
    if (!opaque) seeThrough_ = true;
    // The last part to end lets the inflated rows go, off the thread that waits for the picture.
    if (--left_ == 0) rows_->dropRows();
}

void PngParts::restartPart(size_t k, bool& opaque) {
    for (size_t b = edges_[k]; b < edges_[k + 1] && !failed_; ++b) {
        const size_t first = rows_->bands()[b].row;
        // A band that needs the row above it is not a band.
        if (!rows_->inflateBand(b) || !rows_->standsAlone(first)) {
            failed_ = true;
            return;
        }
        for (size_t y = first; y < rows_->bandEnd(b) && !failed_; ++y) {
            if (!rows_->unfilterBlock(y, 0, rows_->width(), opaque)) failed_ = true;
        }
    }
}

void PngParts::columnPart(size_t k, bool& opaque) {
    for (size_t y = 0; y < rows_->height(); ++y) {
        // Parts are taken in order, so the one to the left is running or done.
        if (k > 0) {
            for (int spins = 0; done_[k - 1].load(std::memory_order_acquire) <= y; ++spins) {
                if (spins > 64) std::this_thread::yield();
            }
        }
        if (!failed_ && !rows_->unfilterBlock(y, edges_[k], edges_[k + 1], opaque)) failed_ = true;
        done_[k].store(y + 1, std::memory_order_release);
    }
}

std::shared_ptr<eng::Image> PngParts::image() {
    if (rows_->bandsRejected())
        eng::Log::print("picture's restart points do not fit its rows, decoded in one piece :%s", path_.c_str());
    if (failed_) {
        if (kind_ == Kind::Restarts)
            eng::Log::print("picture's bands do not decode on their own, decoded in one piece :%s", path_.c_str());
        return whole_(path_);
    }
    return rows_->image(!seeThrough_);
}

// Row bands starting near each quarter of the picture; false when no such
// bands share the rows out evenly enough.
bool PngParts::rowBands() {
    const size_t h = rows_->height();
    edges_ = {0};
    for (size_t k = 1; k < kMostParts; ++k) {
        const size_t target = k * h / kMostParts;
        size_t best = 0;
        for (size_t d = 0; d < h / (4 * kMostParts) && !best; ++d) {
            if (target + d < h && rows_->standsAlone(target + d))
                best = target + d;
            else if (d <= target && target - d > edges_.back() && rows_->standsAlone(target - d))
                best = target - d;
        }
        if (!best || best <= edges_.back()) return false;
        edges_.push_back(best);
    }
    edges_.push_back(h);
    return true;
}

}  // namespace platform
