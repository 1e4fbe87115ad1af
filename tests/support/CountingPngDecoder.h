#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/PngPictureDecoder.h"

// The game's decoder, counting the files it is asked for, whole or in parts,
// from any thread.
class CountingPngDecoder : public platform::PngPictureDecoder {
public:
    std::shared_ptr<eng::Image> decode(const std::string& fullPath) override {
        note(fullPath);
        return PngPictureDecoder::decode(fullPath);
    }
    std::unique_ptr<eng::SplitDecode> split(const std::string& fullPath) override {
        note(fullPath);
        return PngPictureDecoder::split(fullPath);
    }
    // How often a file whose path ends in `asset` was asked for.
    int times(const std::string& asset) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : counts_) {
            if (path.size() >= asset.size() && path.compare(path.size() - asset.size(), asset.size(), asset) == 0)
                n += count;
        }
        return n;
    }

private:
    void note(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[path];
    }
    std::mutex mutex_;
    std::map<std::string, int> counts_;
};
