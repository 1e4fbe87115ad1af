/*
 * Resolves asset names against an ordered list of roots and remembers the directory for writing.
 * The three settings are function-local statics, built on first use and shared by the whole
 * program, so the roots have to be set before relative names are looked up.
 */
#include "engine/Files.h"

#include <sys/stat.h>

namespace eng {

namespace {
std::vector<std::string>& roots() {
    static std::vector<std::string> r;
    return r;
}
std::function<void(const std::string&)>& observer() {
    static std::function<void(const std::string&)> o;
    return o;
}
std::string& writable() {
    static std::string w = ".";
    return w;
}
}  // namespace

void Files::setAssetRoots(std::vector<std::string> r) { roots() = std::move(r); }

const std::vector<std::string>& Files::assetRoots() { return roots(); }

void Files::setLookupObserver(std::function<void(const std::string&)> o) { observer() = std::move(o); }

std::string Files::fullPath(const std::string& relative) {
    if (relative.empty()) return {};
    if (observer()) observer()(relative);
    // An absolute path skips the roots but must still name a regular file.
    if (relative.front() == '/') return exists(relative) ? relative : std::string{};
    for (const auto& root : roots()) {
        // An empty root leaves the name relative to the working directory; root "data" turns
        // "a.png" into "data/a.png".
        std::string p = root.empty() ? relative : root + "/" + relative;
        if (exists(p)) return p;
    }
    return {};
}

bool Files::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Files::setWritableDir(const std::string& dir) {
    // The loop below stops at one character, so "/" survives while "save//" becomes "save".
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    writable() = d;
}

const std::string& Files::writableDir() { return writable(); }

}  // namespace eng
