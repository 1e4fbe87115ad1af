#pragma once
#include <cstdio>
#include <functional>
#include <istream>
#include <string>

namespace platform {

// Drives the game from a script, one command a line; each command is done
// and its output flushed before the next line is read, so that another
// program can steer the game through a pipe.
class ScriptRunner {
public:
    struct Hooks {
        // Saves the current frame as a PNG; false when that failed.
        std::function<bool(const std::string& path)> shot;
        // Called after every frame, e.g. to show it in a window.
        std::function<void()> afterFrame;
        // A key pressed (down) or released, as the platform would pass it on;
        // without it a release goes straight to the game and a press does nothing.
        std::function<void(int code, bool down)> key;
    };

    ScriptRunner(std::FILE* out, Hooks hooks);
    // Runs commands until the input ends, a `quit`, or the game ends itself.
    void run(std::istream& in);
    // Does one line; false when the run is over.
    bool execute(const std::string& line);

    static constexpr double kFrame = 1.0 / 60;
    // No command is longer; a longer line means the input is not a script, and the run stops there.
    static constexpr size_t kLongestLine = 4096;

private:
    // Runs n frames, stopping early if the game ends; false once it has.
    bool frames(long n);
    void complain(const std::string& what) const;

    std::FILE* out_;
    Hooks hooks_;
    long line_ = 0;
};

}  // namespace platform
