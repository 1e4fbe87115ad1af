/*
 * Compares a fresh listing from look() with the one kept in seen_, and keeps the new one when they
 * differ, so a change is reported once.
 */
#include "platform/web/FolderWatch.h"

#include <algorithm>

namespace platform::web {

FolderWatch::FolderWatch(std::string folder) : folder_(std::move(folder)) { seen_ = look(); }

bool FolderWatch::changed() {
    auto now = look();
    if (now == seen_) return false;
    seen_ = std::move(now);
    return true;
}

std::vector<FolderWatch::Entry> FolderWatch::look() const {
    std::vector<Entry> out;
    std::error_code ec;
    // Errors go to ec instead of throwing; a folder that cannot be opened gives an empty list.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        Entry e;
        e.name = it->path().filename().string();
        e.size = it->is_regular_file(ec) ? it->file_size(ec) : 0;
        e.time = it->last_write_time(ec);
        out.push_back(std::move(e));
    }
    // Directory order is unspecified, and changed() compares entry by entry.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

}  // namespace platform::web
