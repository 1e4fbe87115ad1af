// The game in a real window on an X server (Xvfb), seen through an X screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Fixtures.h"

extern char** environ;

namespace {

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// An Xvfb server on a free display, which it reports itself through -displayfd.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        if (posix_spawnp(&pid_, "Xvfb", &fa, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && poll(&p, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Renderer {
    const char* name;
    std::map<std::string, std::optional<std::string>> env;
};

void PrintTo(const Renderer& r, std::ostream* os) { *os << r.name; }

class WindowTest : public ::testing::TestWithParam<Renderer> {};

// The GL renderer is what players get; SDL's software renderer draws into the
// same window (with no GL underneath when framebuffer acceleration is off).
// Mesa's GL driver unloads itself before the leak check runs,
// leaving reports that cannot be told from ours, so that run checks no leaks.
INSTANTIATE_TEST_SUITE_P(
    Renderers, WindowTest,
    ::testing::Values(Renderer{"software", {{"SDL_RENDER_DRIVER", "software"}, {"SDL_FRAMEBUFFER_ACCELERATION", "0"}}},
                      Renderer{"opengl", {{"SDL_RENDER_DRIVER", "opengl"}, {"ASAN_OPTIONS", "detect_leaks=0"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_P(WindowTest, XScreenshotShowsTheGamesFrame) {
    if (!onPath("Xvfb") || !onPath("import")) GTEST_SKIP() << "needs Xvfb and ImageMagick's import";
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    TempDir assets, data;
    writeTestGameAssets(assets.path());
    auto env = GetParam().env;
    env["DISPLAY"] = x.display();
    env["SDL_AUDIODRIVER"] = "dummy";
    env["SDL_VIDEODRIVER"] = std::nullopt;
    ChildProcess game({PLATFORM_TEST_GAME, "--assets", assets.path(), "--data", data.path(), "--script", "-"}, env);
    ASSERT_TRUE(game.started());

    // The X server shows what the window last presented; once a command has
    // been answered, its frames have been presented. Give the server a few
    // rounds to catch up before judging.
    size_t blue = 0, red = 0;
    std::string png = data.file("screen.png");
    for (int round = 0; round < 10 && !(blue > 400000 && red > 3000); ++round) {
        game.writeLine("wait 0.2");
        game.writeLine("tree");
        ASSERT_TRUE(game.readLine()) << game.errors();
        std::string cmd = "import -display " + x.display() + " -window root " + png;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        SDL_Surface* img = IMG_Load(png.c_str());
        ASSERT_TRUE(img) << IMG_GetError();
        blue = red = 0;
        for (int y = 0; y < img->h; ++y) {
            for (int xx = 0; xx < img->w; ++xx) {
                SDL_Color c = pixelAt(img, xx, y);
                blue += near(c, kBlue);
                red += near(c, kRed);
            }
        }
        SDL_FreeSurface(img);
    }
    // The window is 1024 x 768 of blue background with a 64 x 64 red box.
    EXPECT_GT(blue, 400000u);
    EXPECT_GT(red, 3000u);
    game.writeLine("quit");
    EXPECT_EQ(game.wait(), 0) << game.errors();
}

// A frame that differs from the one on screen in a small part (the button
// pressed) is drawn and shown in that part alone where the GL driver can
// show parts; the window must show the very pixels of the whole frame.
TEST_P(WindowTest, APartOfTheFrameDrawnShowsWhatTheWholeFrameShows) {
    if (!onPath("Xvfb") || !onPath("import")) GTEST_SKIP() << "needs Xvfb and ImageMagick's import";
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    TempDir assets, data;
    writeTestGameAssets(assets.path());
    auto screenWith = [&](bool whole, const std::string& png) {
        auto env = GetParam().env;
        env["DISPLAY"] = x.display();
        env["SDL_AUDIODRIVER"] = "dummy";
        env["SDL_VIDEODRIVER"] = std::nullopt;
        env["ZOO_WHOLE_FRAMES"] = whole ? std::optional<std::string>("1") : std::nullopt;
        ChildProcess game({PLATFORM_TEST_GAME, "--assets", assets.path(), "--data", data.path(), "--script", "-"}, env);
        if (!game.started()) return std::vector<SDL_Color>{};
        game.writeLine("wait 0.5");
        game.writeLine("down 512 384");
        game.writeLine("wait 0.2");
        game.writeLine("tree");
        std::vector<SDL_Color> pixels;
        if (game.readLine()) {
            // Time for the server to show what the window presented.
            SDL_Delay(300);
            std::string cmd = "import -display " + x.display() + " -window root " + png;
            if (std::system(cmd.c_str()) == 0) {
                if (SDL_Surface* img = IMG_Load(png.c_str())) {
                    for (int y = 0; y < img->h; ++y) {
                        for (int xx = 0; xx < img->w; ++xx) pixels.push_back(pixelAt(img, xx, y));
                    }
                    SDL_FreeSurface(img);
                }
            }
        }
        game.writeLine("quit");
        game.wait();
        return pixels;
    };
    auto part = screenWith(false, data.file("part.png"));
    auto whole = screenWith(true, data.file("whole.png"));
    ASSERT_FALSE(part.empty());
    ASSERT_EQ(part.size(), whole.size());
    size_t pressed = 0, differ = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        pressed += near(part[i], kDarkGreen);
        differ += near(part[i], whole[i], 0) ? 0 : 1;
    }
    // The pressed button is 100 x 60.
    EXPECT_GT(pressed, 5000u) << "the frame with the button pressed was not shown";
    EXPECT_EQ(differ, 0u);
}

}  // namespace
