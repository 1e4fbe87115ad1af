#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Where pictures and sounds are looked up, and where the game may write.
class Files {
public:
    // Asset roots are searched in order; the first that holds a file wins.
    static void setAssetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& assetRoots();
    // Full path of an asset, or the empty string when no root holds it.
    static std::string fullPath(const std::string& relative);
    // Told every name looked up, found or not; lets tools list what a run asked for.
    static void setLookupObserver(std::function<void(const std::string&)> observer);
    static bool exists(const std::string& path);

    static void setWritableDir(const std::string& dir);
    // The writable directory, without a trailing slash.
    static const std::string& writableDir();
};

}  // namespace eng
