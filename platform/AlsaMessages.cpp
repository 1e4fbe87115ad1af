#include "platform/AlsaMessages.h"

#include <dlfcn.h>

namespace platform {

namespace {

// The library's error handler: file, line, function, error code, then printf-style text.
using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(Handler);

void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void AlsaMessages::silence() {
    // Loaded here the way SDL loads it, so both share one copy and one handler.
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(quiet);
    // Kept loaded: the handler must outlive every later use of the library.
}

}  // namespace platform
