#include "platform/Runner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "engine/Chance.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ScreenChanges.h"
#include "platform/AlsaMessages.h"
#include "platform/DataFolder.h"
#include "platform/EventRouter.h"
#include "platform/GameWindow.h"
#include "platform/HeadlessAudioOutput.h"
#include "platform/Options.h"
#include "platform/PngPictureDecoder.h"
#include "platform/Screenshot.h"
#include "platform/ScriptRunner.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlPictureDecoder.h"
#include "platform/SoundQueue.h"
#include "platform/TracingAudioOutput.h"

namespace platform {

namespace {

constexpr int kUsageError = 2;

std::string programName(int argc, char** argv) {
    if (argc < 1 || !argv[0]) return "zoo";
    return std::filesystem::path(argv[0]).filename().string();
}

// The first default asset folder that exists; all of them when none does,
// so that the missing pictures are reported by name.
std::vector<std::string> chooseAssetRoots(const RunnerConfig& config) {
    std::vector<std::string> dirs;
    for (const auto& d : config.defaultAssetDirs) {
        if (!d.empty()) dirs.push_back(d);
    }
    std::error_code ec;
    for (const auto& d : dirs) {
        if (std::filesystem::is_directory(d, ec)) return {d};
    }
    std::string tried;
    for (const auto& d : dirs) tried += (tried.empty() ? "" : ", ") + d;
    eng::Log::print("no asset folder found (looked in: %s); use --assets DIR",
                    tried.empty() ? "nothing" : tried.c_str());
    return dirs;
}

// Sleeps until the next frame is due without spinning.
class FramePacer {
public:
    FramePacer() : freq_(static_cast<double>(SDL_GetPerformanceFrequency())), last_(now()), due_(last_) {}
    double now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / freq_; }
    // Seconds since the previous frame, capped so that a stall does not jump the game.
    double step() {
        double t = now();
        double dt = std::clamp(t - last_, 0.0, 0.25);
        last_ = t;
        return dt;
    }
    // Sleeps until the next frame is due, or until `cannotWait` says, after an event
    // arrived, that the frame cannot wait (a tap that shows something new).
    template <class Wake>
    void waitFor(double interval, Wake&& cannotWait) {
        due_ += interval;
        double t = now();
        if (due_ < t - interval) due_ = t;  // fell behind: do not try to catch up
        while (due_ > t) {
            // At least a millisecond, so that the wait never spins.
            int ms = std::max(1, static_cast<int>((due_ - t) * 1000));
            if (SDL_WaitEventTimeout(nullptr, ms) && cannotWait()) return;
            t = now();
        }
    }
    void restart() { due_ = last_ = now(); }

private:
    double freq_, last_, due_;
};

// SDL falls back to drivers that show nothing when there is no display;
// those count as a display only when asked for by name.
bool openDisplay(const RunnerConfig& config, std::string& error) {
    // Closing the window is told apart from a signal, so that the child lock can refuse it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The class the desktop entry names, so that taskbars match the window to it.
    if (!config.windowClass.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", config.windowClass.c_str(), 1);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.windowClass.c_str(), 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(asked && name == asked)) {
        SDL_Quit();
        error = "no X11 or Wayland display found";
        return false;
    }
    return true;
}

// At rest, the first pictures of the scenes a tap may open decode on the
// workers; a touch stops that at once. ZOO_NO_AHEAD=1 leaves it out (to compare).
bool decodesAhead() { return !std::getenv("ZOO_NO_AHEAD"); }

void runWindowLoop(GameWindow& window, EventRouter& router, const KeyGate& keys, SoundQueue* sounds) {
    auto& d = eng::Director::instance();
    FramePacer pacer;
    const bool ahead = decodesAhead();
    while (!d.ended()) {
        router.pump();
        double now = EventRouter::sdlSeconds();
        if (ahead && d.resting()) d.pictures().decodeAhead();
        if (keys.parentQuit(now)) d.end();
        window.showHold(static_cast<float>(keys.holdFraction(now)));
        d.tick(pacer.step());
        if (d.ended()) break;
        if (!d.framesRunning() || router.inBackground()) {
            // Nothing to draw: sleep until something happens.
            if (sounds) sounds->play();
            SDL_WaitEventTimeout(nullptr, 250);
            pacer.restart();
            continue;
        }
        window.presentIfChanged();
        // Sounds first played in this frame start once it is on the screen.
        if (sounds) sounds->play();
        // Events are handled as they come. What a touch begun or ended changes
        // on screen (a scene switch, a reward, a name) is drawn at once rather
        // than at the next tick; so is the end. Drags keep the frame rate.
        pacer.waitFor(d.frameInterval() > 0 ? d.frameInterval() : 1.0 / 60, [&] {
            const unsigned long before = router.touches();
            router.pump();
            const bool touched = router.touches() != before;
            if (touched) d.pictures().stopAhead();
            return d.endRequested() || (touched && (d.switchPending() || eng::ScreenChanges::pending()));
        });
    }
}

}  // namespace

int runMain(int argc, char** argv, eng::Application& app, const RunnerConfig& config) {
    const std::string program = programName(argc, argv);
    Options opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.c_str(), error.c_str(),
                     program.c_str());
        return kUsageError;
    }
    if (opt.help) {
        std::fputs(usageText(program, defaultDataFolder(config.gameName)).c_str(), stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("%s %s\n", config.gameName.c_str(), config.version.c_str());
        return 0;
    }
    if (opt.headless && !opt.script) {
        std::fprintf(stderr, "%s: --headless needs --script FILE (or --script - for standard input)\n",
                     program.c_str());
        return kUsageError;
    }

    // Files: assets to read, a folder to write.
    std::error_code ec;
    if (!opt.assets.empty()) {
        if (!std::filesystem::is_directory(opt.assets, ec)) {
            std::fprintf(stderr, "%s: --assets %s: no such folder\n", program.c_str(), opt.assets.c_str());
            return kUsageError;
        }
        eng::Files::setAssetRoots({opt.assets});
    } else {
        eng::Files::setAssetRoots(chooseAssetRoots(config));
    }
    std::string data = opt.data.empty() ? defaultDataFolder(config.gameName) : opt.data;
    if (data.empty()) {
        std::fprintf(stderr, "%s: cannot tell where to keep the saved game (no HOME); use --data DIR\n",
                     program.c_str());
        return 1;
    }
    if (!ensureFolder(data, error)) {
        std::fprintf(stderr, "%s: cannot make the data folder %s: %s\n", program.c_str(), data.c_str(), error.c_str());
        return 1;
    }
    eng::Files::setWritableDir(data);
    if (opt.reset) {
        if (!config.reset) {
            std::fprintf(stderr, "%s: --reset is not offered here\n", program.c_str());
            return kUsageError;
        }
        return config.reset(data);
    }
    if (!opt.language.empty() && config.chooseLanguage) config.chooseLanguage(opt.language);

    // Scripted runs are repeatable: virtual time, and a seeded source if asked for.
    if (opt.script || opt.headless) eng::Clock::useVirtual(opt.epoch ? *opt.epoch : std::time(nullptr));
    if (opt.seed) eng::Chance::seed(*opt.seed);

    std::unique_ptr<std::ifstream> scriptFile;
    if (opt.script && *opt.script != "-") {
        std::error_code folder;
        if (std::filesystem::is_directory(*opt.script, folder)) {
            std::fprintf(stderr, "%s: cannot read the script %s: it is a folder\n", program.c_str(),
                         opt.script->c_str());
            return 1;
        }
        scriptFile = std::make_unique<std::ifstream>(*opt.script);
        if (!*scriptFile) {
            std::fprintf(stderr, "%s: cannot read the script %s\n", program.c_str(), opt.script->c_str());
            return 1;
        }
    }

    bool silentHeadless = false;
    if (opt.headless) {
        // No sound device either, unless the caller picked a driver (such as "disk" to record).
        silentHeadless = std::getenv("SDL_AUDIODRIVER") == nullptr;
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "%s: cannot start SDL: %s\n", program.c_str(), SDL_GetError());
            return 1;
        }
    } else if (!openDisplay(config, error)) {
        std::fprintf(stderr, "%s: cannot open a display (%s).\nTo run without one, use --headless with --script.\n",
                     program.c_str(), error.c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    auto& d = eng::Director::instance();
    d.pictures().setDecoder(std::make_shared<PngPictureDecoder>());
    // Scenes decode their pictures on a few threads at once; see docs/performance.md.
    d.pictures().setWorkers(eng::PictureCache::defaultWorkers());

    std::shared_ptr<eng::AudioOutput> audio;
    std::shared_ptr<SoundQueue> sounds;
    // Without a sound card the sound library would print its own lines before ours.
    if (!opt.mute && !silentHeadless) AlsaMessages::silence();
    if (opt.mute) {
        // Muted: no sound device is opened at all.
    } else if (silentHeadless) {
        // Opening and closing even the dummy device costs a headless run most of its start.
        audio = std::make_shared<HeadlessAudioOutput>();
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        auto sdl = SdlAudioOutput::open();
        if (sdl) sdl->setLevels(opt.volume, !opt.noMusic);
        audio = sdl;
        // In play, a first play waits for the frame that asked for it; a script's
        // sounds keep to its frames.
        if (sdl && !opt.script) {
            sounds = std::make_shared<SoundQueue>(sdl);
            audio = sounds;
        }
    } else {
        eng::Log::print("sound: no audio driver, playing silently: %s", SDL_GetError());
    }
    if (!audio) audio = std::make_shared<eng::SilentAudioOutput>();
    if (opt.trace) {
        audio = std::make_shared<TracingAudioOutput>(audio, stdout);
        d.setSceneObserver([](const std::string& name) { TracingAudioOutput::trace(stdout, "scene " + name); });
    }
    d.audio().setOutput(audio);
    audio.reset();

    eng::SurfaceAttributes surface;
    app.surfaceAttributes(surface);

    std::unique_ptr<GameWindow> window;
    eng::Size frame(1024, 768);
    if (!opt.headless) {
        GameWindow::Settings s;
        s.title = config.windowTitle;
        s.width = opt.width;
        s.height = opt.height;
        s.fullscreen = opt.fullscreen;
        s.keepAspect = opt.keepAspect;
        s.surface = surface;
        if (!config.windowIcon.empty()) s.icon = eng::Files::fullPath(config.windowIcon);
        s.releasePixels = !opt.script;  // a script's screenshots draw the pictures again
        window = GameWindow::open(s, error);
        if (!window) {
            std::fprintf(stderr,
                         "%s: cannot open a window (%s).\nTo run without a display, use --headless with --script.\n",
                         program.c_str(), error.c_str());
            d.audio().setOutput(nullptr);
            SDL_Quit();
            return 1;
        }
        frame = window->size();
    }
    d.setView(eng::View::create(config.windowTitle, frame));

    int status = 0;
    EventRouter router(app);
    KeyGate keys(opt.childLock);
    // Scripted runs hold keys on the virtual clock, real keys included.
    router.setKeyGate(&keys, opt.script ? +[] { return eng::Clock::elapsed(); } : &EventRouter::sdlSeconds);
    bool launched = app.launched();
    // The game asks for a stretched view; a parent may prefer the picture's own shape.
    if (launched && opt.keepAspect && d.view())
        d.view()->setDesignResolution(d.designSize(), eng::View::Fit::Letterbox);
    if (!launched) {
        status = 1;
    } else if (opt.script) {
        ScriptRunner::Hooks hooks;
        hooks.shot = [](const std::string& path) { return saveScreenshot(path); };
        // Scripted keys pass the same gate as real ones, on the virtual clock.
        hooks.key = [&keys, &d](int code, bool down) {
            if (down) {
                keys.down(code, eng::Clock::elapsed());
            } else if (keys.up(code)) {
                d.keyUp(code);
            }
        };
        GameWindow* w = window.get();
        hooks.afterFrame = [w, &router, &keys, &d, ahead = decodesAhead()] {
            if (keys.parentQuit(eng::Clock::elapsed())) d.end();
            // As in play; what a frame shows does not depend on it.
            if (ahead && d.resting()) d.pictures().decodeAhead();
            if (!w) return;
            w->showHold(static_cast<float>(keys.holdFraction(eng::Clock::elapsed())));
            router.pump();
            if (!router.inBackground()) w->presentIfChanged();
        };
        ScriptRunner runner(stdout, hooks);
        // The first scene starts running on the first frame.
        d.tick(ScriptRunner::kFrame);
        if (hooks.afterFrame && !d.ended()) hooks.afterFrame();
        if (!d.ended()) runner.run(scriptFile ? static_cast<std::istream&>(*scriptFile) : std::cin);
    } else {
        runWindowLoop(*window, router, keys, sounds.get());
    }

    // The running scene leaves as it does when the game ends itself.
    if (!d.ended()) {
        d.end();
        d.tick(0);
    }
    // Decodes still running (ahead, or let go at the leave) end before the libraries they use.
    d.pictures().waitForRelease();
    std::fflush(stdout);
    d.setSceneObserver(nullptr);
    d.audio().setOutput(nullptr);
    window.reset();
    IMG_Quit();
    SDL_Quit();
    return status;
}

}  // namespace platform
