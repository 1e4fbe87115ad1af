#pragma once
#include <string>
#include <vector>

#include "platform/Options.h"

namespace platform::web {

// The settings a page's address may carry, one "--name" or "--name=value"
// per address parameter: the parent's sound, shape and lock options and the
// tests' seed and epoch. Each is taken or refused on its own, so that one
// bad parameter costs only itself; every refusal gets a line for the page.
struct PageSettings {
    Options options;
    std::vector<std::string> refused;
};

PageSettings readPageSettings(const std::vector<std::string>& parameters);

}  // namespace platform::web
