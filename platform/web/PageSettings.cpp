#include "platform/web/PageSettings.h"

#include <array>

namespace platform::web {

namespace {

// What a page may set; the rest of the command line (folders, scripts,
// windows) belongs to the desktop program.
constexpr std::array<const char*, 7> kPageOptions = {"--mute",       "--no-music", "--volume", "--keep-aspect",
                                                     "--child-lock", "--seed",     "--epoch"};

bool pageOption(const std::string& parameter) {
    std::string name = parameter.substr(0, parameter.find('='));
    for (const char* o : kPageOptions) {
        if (name == o) return true;
    }
    return false;
}

}  // namespace

PageSettings readPageSettings(const std::vector<std::string>& parameters) {
    PageSettings out;
    for (const auto& p : parameters) {
        if (!pageOption(p)) {
            out.refused.push_back("unknown setting " + p + ", ignored");
            continue;
        }
        // One parameter at a time, into a copy: a refused one changes nothing.
        Options one = out.options;
        std::string error;
        std::string program = "zoo";
        std::string arg = p;
        char* argv[] = {program.data(), arg.data()};
        if (parseOptions(2, argv, one, error)) {
            out.options = one;
        } else {
            out.refused.push_back(error + ", ignored");
        }
    }
    return out;
}

}  // namespace platform::web
