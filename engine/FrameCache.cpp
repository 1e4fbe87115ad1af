/*
 * Looks frames up by name and drops those that nobody outside the cache holds.
 */
#include "engine/FrameCache.h"

namespace eng {

std::shared_ptr<SpriteFrame> FrameCache::find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void FrameCache::removeUnused() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one means the map holds the last reference. erase() returns the next
        // iterator, since the erased one is no longer valid.
        if (it->second.use_count() == 1) {
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
