/*
 * Maps names to shared sprite frames; a frame taken out with find() outlives its removal here for
 * as long as the caller holds it.
 */
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/SpriteFrame.h"

namespace eng {

// Named sprite frames; animation frames are kept here by picture name.
class FrameCache {
public:
    // A name added again replaces the earlier frame.
    void add(const std::string& name, std::shared_ptr<SpriteFrame> frame) { frames_[name] = std::move(frame); }
    std::shared_ptr<SpriteFrame> find(const std::string& name) const;
    size_t size() const { return frames_.size(); }
    void removeUnused();
    void removeAll() { frames_.clear(); }
    void remove(const std::vector<std::string>& names) {
        // Names that are not in the map are passed over.
        for (const auto& n : names) frames_.erase(n);
    }

private:
    std::unordered_map<std::string, std::shared_ptr<SpriteFrame>> frames_;
};

}  // namespace eng
