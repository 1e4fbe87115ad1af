/*
 * Turns lines of text into touches, keys, screenshots and frames for the game behind
 * eng::Director. run() reads the lines and hands them to execute(), which splits one into words,
 * checks its arguments and acts on the Director or a hook. Game time moves only through frames(),
 * so a script has to wait between inputs for the game to react over several frames. A malformed
 * command is reported on stderr with its line number and skipped, and the script goes on.
 */
#include "platform/ScriptRunner.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/SceneTree.h"

namespace platform {

namespace {

constexpr int kDefaultKey = 27;  // escape, the desktop's back key
constexpr double kLongestWait = 24 * 3600;
constexpr double kFarthest = 1e6;  // design points from the origin a touch may be

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool number(const std::string& s, double& out) {
    std::istringstream in(s);
    in >> out;
    // The whole word must be the number: "1.5x" leaves the x unread and is refused, as are
    // infinities.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

}  // namespace

ScriptRunner::ScriptRunner(std::FILE* out, Hooks hooks) : out_(out), hooks_(std::move(hooks)) {}

void ScriptRunner::complain(const std::string& what) const {
    std::fprintf(stderr, "script line %ld: %s\n", line_, what.c_str());
    std::fflush(stderr);
}

// With n = 0 this runs no frame unless the game has asked to end, in which case the closing tick
// still happens.
bool ScriptRunner::frames(long n) {
    auto& d = eng::Director::instance();
    for (long i = 0; i < n && !d.ended(); ++i) {
        d.tick(kFrame);
        // The tick may have ended the game, so the hook is not called for that frame.
        if (hooks_.afterFrame && !d.ended()) hooks_.afterFrame();
    }
    // A game that has asked to end leaves at its next frame.
    if (d.endRequested() && !d.ended()) d.tick(kFrame);
    return !d.ended();
}

void ScriptRunner::run(std::istream& in) {
    // Read into a buffer of fixed size: an endless line must not take all memory.
    std::vector<char> line(kLongestLine + 1);
    for (;;) {
        // Fail without eof means the buffer filled before a newline came. A line of exactly
        // kLongestLine characters still fits, because the extra element holds the terminator.
        in.getline(line.data(), static_cast<std::streamsize>(line.size()));
        if (in.bad()) return;
        if (in.fail() && !in.eof()) {
            // execute() normally counts the line; this one never gets there, so it is counted here
            // for the message.
            ++line_;
            complain("longer than " + std::to_string(kLongestLine) + " characters; the script stops here");
            return;
        }
        // An empty line still counts its newline in gcount, so zero at eof means nothing was left.
        // A last line without a newline has a count above zero and is run first.
        if (in.gcount() == 0 && in.eof()) return;
        if (!execute(std::string(line.data()))) return;
        if (in.eof()) return;
    }
}

bool ScriptRunner::execute(const std::string& text) {
    ++line_;
    auto& d = eng::Director::instance();
    std::vector<std::string> w = words(text);
    // words() yields no empty word, so w[0][0] exists once w is not empty.
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    auto point = [&](eng::Vec2& p) {
        double x = 0, y = 0;
        // Far off the screen is refused too: such a point would not even fit a float.
        if (w.size() != 3 || !number(w[1], x) || !number(w[2], y) || std::fabs(x) > kFarthest ||
            std::fabs(y) > kFarthest) {
            complain("'" + cmd + "' wants X Y in design points, as in '" + cmd + " 512 384'");
            return false;
        }
        p = eng::Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    };

    if (cmd == "wait") {
        double seconds = 0;
        if (w.size() != 2 || !number(w[1], seconds) || seconds < 0 || seconds > kLongestWait) {
            complain("'wait' wants a number of seconds up to a day, as in 'wait 1.5'");
            return true;
        }
        // Rounded to whole frames at 60 a second: 1.5 gives 90, while 0.005 gives 0.3 and so no
        // frame.
        return frames(std::lround(seconds * 60));
    }
    eng::Vec2 p;
    if (cmd == "tap") {
        if (point(p)) {
            // Press and release both arrive with no frame between them; a held touch takes down,
            // wait and up.
            d.touchDown(p);
            d.touchUp(p);
        }
    } else if (cmd == "down") {
        if (point(p)) d.touchDown(p);
    } else if (cmd == "move") {
        if (point(p)) d.touchMove(p);
    } else if (cmd == "up") {
        if (point(p)) d.touchUp(p);
    } else if (cmd == "key" || cmd == "keydown") {
        double code = kDefaultKey;
        // A code the game could never be sent (negative, fractional, too big for an int) is refused.
        if (w.size() > 2 ||
            (w.size() == 2 && (!number(w[1], code) || code < 0 || code > INT_MAX || code != std::floor(code)))) {
            complain("'" + cmd + "' wants nothing or a key code, as in '" + cmd + "' or '" + cmd + " 27'");
        } else if (hooks_.key) {
            // The checks above leave a whole number from 0 to INT_MAX, so the cast loses nothing.
            hooks_.key(static_cast<int>(code), cmd == "keydown");
        } else if (cmd == "key") {
            d.keyUp(static_cast<int>(code));
        }
    } else if (cmd == "shot") {
        if (w.size() != 2) {
            complain("'shot' wants one file name, as in 'shot map.png'");
        } else if (!hooks_.shot || !hooks_.shot(w[1])) {
            // Also reached when no shot hook was given.
            complain("could not save " + w[1]);
        }
    } else if (cmd == "tree") {
        std::string json = sceneTreeJson(d.runningScene());
        std::fprintf(out_, "%s\n", json.c_str());
    } else if (cmd == "quit") {
        return false;
    } else {
        complain("unknown command '" + cmd + "' (known: wait, tap, down, move, up, key, keydown, shot, tree, quit)");
    }
    std::fflush(out_);
    // Lets a game that this command made ask to end do so before another line is read.
    return frames(0);
}

}  // namespace platform
