/*
 * Turns the command line into an Options value and supplies the help text that describes it. One
 * pass over the arguments splits each into a name and perhaps an inline value, then a chain of
 * comparisons picks the option, and small helpers fetch and check what it needs. The first mistake
 * ends the pass with a message for the user. Each option is judged alone, so a pair that belongs
 * together, such as --headless with --script, is not tested here.
 */
#include "platform/Options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// Reads a whole decimal number from 0 to max; `out` is left alone on failure. The first character
// must be a digit because strtoull itself accepts leading spaces and signs, and would turn "-1"
// into a huge positive number.
bool parseUnsigned(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    // strtoull reports overflow through errno and never clears it, so an old error would otherwise
    // be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    // `end` stops at the first character that is not a digit: for "12x" it points at the 'x', and
    // the text is refused.
    if (errno != 0 || *end != '\0' || v > max) return false;
    out = v;
    return true;
}

// Splits at the first 'x': "1024x768" gives "1024" and "768", while "1024x768x2" leaves "768x2",
// which parseUnsigned refuses. Each side must be from 1 to 16384, which also keeps the casts to
// int in range. The outputs are written only when both sides are good.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    unsigned long long a = 0, b = 0;
    if (!parseUnsigned(s.substr(0, x), 16384, a) || !parseUnsigned(s.substr(x + 1), 16384, b)) return false;
    if (a == 0 || b == 0) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

// Arguments are taken from left to right, so a repeated option keeps its last value. On failure
// `out` still holds what the earlier options set. --help and --version only raise a flag, and a
// bad option after them still fails the call.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Both "--seed 5" and "--seed=5".
        if (arg.rfind("--", 0) == 0) {
            // Only the first '=' splits, so "--data=a=b" gives the value "a=b".
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                // Kept apart from the value itself, because "--assets=" has an inline value that
                // is empty, which is not the same as having none.
                inlineValue = true;
            }
        }
        // Leaves the option's value in `value`, from after the '=' or from the next argument. That
        // argument is taken whatever it looks like, which lets "--script -" through; "--volume
        // --mute" fails later, as "--mute" is no number.
        auto takeValue = [&](const char* what) {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return false;
            }
            // Moving i on as well keeps the loop from reading the value as an option of its own.
            value = argv[++i];
            return true;
        };
        // For options that are either given or not: "--mute=1" is refused with a message instead
        // of having its value ignored.
        auto flag = [&]() {
            if (inlineValue) error = arg + " takes no value";
            return !inlineValue;
        };

        if (arg == "--help" || arg == "-h") {
            if (!flag()) return false;
            out.help = true;
        } else if (arg == "--version") {
            if (!flag()) return false;
            out.version = true;
        } else if (arg == "--mute") {
            if (!flag()) return false;
            out.mute = true;
        } else if (arg == "--no-music") {
            if (!flag()) return false;
            out.noMusic = true;
        } else if (arg == "--keep-aspect") {
            if (!flag()) return false;
            out.keepAspect = true;
        } else if (arg == "--child-lock") {
            if (!flag()) return false;
            out.childLock = true;
        } else if (arg == "--reset") {
            if (!flag()) return false;
            out.reset = true;
        } else if (arg == "--language") {
            if (!takeValue("zh or en")) return false;
            // The match is exact, so "EN" is refused and the field holds either nothing or one of
            // these two codes.
            if (value != "zh" && value != "en") {
                error = "--language wants zh (Chinese) or en (English), not '" + value + "'";
                return false;
            }
            out.language = value;
        } else if (arg == "--volume") {
            if (!takeValue("a number from 0 to 100")) return false;
            unsigned long long v = 0;
            // The limit of 100 is applied before the cast below, so the int cannot overflow.
            if (!parseUnsigned(value, 100, v)) {
                error = "--volume wants a whole number from 0 to 100, not '" + value + "'";
                return false;
            }
            out.volume = static_cast<int>(v);
        } else if (arg == "--fullscreen") {
            if (!flag()) return false;
            out.fullscreen = true;
        } else if (arg == "--headless") {
            if (!flag()) return false;
            out.headless = true;
        } else if (arg == "--trace") {
            if (!flag()) return false;
            out.trace = true;
        } else if (arg == "--assets") {
            if (!takeValue("a folder")) return false;
            // takeValue accepts an empty value, as from "--assets=". It is refused here because an
            // empty folder in Options already means that none was given.
            if (value.empty()) {
                error = "--assets needs a folder";
                return false;
            }
            out.assets = value;
        } else if (arg == "--data") {
            if (!takeValue("a folder")) return false;
            if (value.empty()) {
                error = "--data needs a folder";
                return false;
            }
            out.data = value;
        } else if (arg == "--window") {
            if (!takeValue("a size such as 1024x768")) return false;
            if (!parseSize(value, out.width, out.height)) {
                error = "--window wants WIDTHxHEIGHT, such as 1024x768, not '" + value + "'";
                return false;
            }
        } else if (arg == "--script") {
            if (!takeValue("a file, or - for standard input")) return false;
            if (value.empty()) {
                error = "--script needs a file, or - for standard input";
                return false;
            }
            out.script = value;
        } else if (arg == "--seed") {
            if (!takeValue("a number")) return false;
            unsigned long long v = 0;
            // Limiting the number to what 32 bits hold means the cast below cannot cut it:
            // 4294967296 is an error, not seed 0.
            if (!parseUnsigned(value, std::numeric_limits<uint32_t>::max(), v)) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + value + "'";
                return false;
            }
            out.seed = static_cast<uint32_t>(v);
        } else if (arg == "--epoch") {
            if (!takeValue("a number of seconds")) return false;
            unsigned long long v = 0;
            // The limit follows the width of time_t on the platform. A minus sign is refused by
            // parseUnsigned, so the clock cannot start before 1970.
            if (!parseUnsigned(value, static_cast<unsigned long long>(std::numeric_limits<std::time_t>::max()), v)) {
                error = "--epoch wants whole seconds since 1970, not '" + value + "'";
                return false;
            }
            out.epoch = static_cast<std::time_t>(v);
        } else {
            // Quotes the argument as typed, since `arg` has lost anything from the '=' on. No
            // value was taken on this path, so i still points at it.
            error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    return true;
}

// The text is kept by hand beside the parser: a new option needs a branch above and a line here,
// and the defaults quoted, such as 1024x768 and 100, must match those in Options. An empty
// dataFolder puts a hint to give --data in place of the path.
std::string usageText(const std::string& program, const std::string& dataFolder) {
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Options:\n"
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "  --assets DIR       read pictures and sounds from DIR\n"
           "  --data DIR         keep the saved game in DIR (default: " +
           (dataFolder.empty() ? std::string("none found; give --data") : dataFolder) +
           ")\n"
           "  --window WxH       window size in pixels (default 1024x768)\n"
           "  --fullscreen       fill the screen\n"
           "  --keep-aspect      keep the picture's shape, with borders, instead of stretching it\n"
           "  --mute             no sound at all\n"
           "  --no-music         names and sounds, but no background music\n"
           "  --volume N         loudness from 0 to 100 (default 100)\n"
           "  --child-lock       keys and the window's close button do not end the game;\n"
           "                     hold Escape for 3 seconds to end it\n"
           "  --language zh|en   names and voices in Chinese or English from now on (the map's\n"
           "                     language button still switches them)\n"
           "  --reset            move the saved game (language, stickers) aside, keeping it, and\n"
           "                     exit; the next start is a first start\n"
           "  --headless         run without a display or sound device (needs --script)\n"
           "  --script FILE      run the commands in FILE, - for standard input\n"
           "  --seed N           make the random picks repeatable\n"
           "  --epoch T          start the clock at T seconds since 1970 (scripted runs)\n"
           "  --trace            print scene changes and sounds on standard output\n"
           "\n"
           "Script commands, one a line:\n"
           "  wait SECONDS       run the game for SECONDS (frames of 1/60 s)\n"
           "  tap X Y            touch and release at design point X Y (origin bottom left)\n"
           "  down X Y | move X Y | up X Y   one step of a touch\n"
           "  key [CODE]         release a key (default 27, Escape)\n"
           "  keydown [CODE]     press a key and hold it until 'key'\n"
           "  shot FILE.png      save the current frame as a 1024x768 picture\n"
           "  tree               print the running scene as one line of JSON\n"
           "  quit               end the run\n";
}

}  // namespace platform
