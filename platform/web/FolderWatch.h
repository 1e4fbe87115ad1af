#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::web {

// Tells when the files of a folder have changed since it last looked: their
// names, sizes and times. The page keeps the saved game in the browser's
// storage and writes it through whenever this says so.
class FolderWatch {
public:
    // Takes its first look now.
    explicit FolderWatch(std::string folder);
    // True when the folder differs from the previous look.
    bool changed();

private:
    struct Entry {
        std::string name;
        uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> look() const;

    std::string folder_;
    std::vector<Entry> seen_;
};

}  // namespace platform::web
