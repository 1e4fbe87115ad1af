#include "platform/web/PageRunner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/Chance.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScreenChanges.h"
#include "platform/EventRouter.h"
#include "platform/GameWindow.h"
#include "platform/KeyGate.h"
#include "platform/PngPictureDecoder.h"
#include "platform/SceneTree.h"
#include "platform/ScriptRunner.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SoundQueue.h"
#include "platform/web/FolderWatch.h"
#include "platform/web/FramePace.h"
#include "platform/web/PageSettings.h"

namespace platform::web {

namespace {

// What the frames need, for the life of the page.
struct Page {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<EventRouter> router;
    std::unique_ptr<KeyGate> keys;
    std::unique_ptr<FolderWatch> store;
    std::shared_ptr<SoundQueue> sounds;  // null when the page plays silently
    // With an epoch every frame moves the game 1/60 s, as a scripted run does,
    // so that a page and the desktop program can be held at the same moment.
    bool fixedSteps = false;
    long frames = 0;
    double last = 0;
    FramePace pace;
    long timer = 0;             // the rest pace's pending timer, 0 when none
    long ahead = 0;             // the next part decoded ahead at rest, 0 when none
    bool framePending = false;  // an animation frame asked for
    bool showFirst = false;     // a frame drawn between animation frames waits to be shown
    bool stopped = false;
};

Page* page = nullptr;
long holdAfter = 0;  // frames to run before holding the game still; 0 runs on

double seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

void frame();
void scheduleNext();

// Sounds first played in a frame that is on the screen now: their decoding
// did not hold it up.
void playWaitingSounds(void* = nullptr) {
    if (page->sounds && !page->stopped) page->sounds->play();
}

EM_BOOL onAnimationFrame(double, void*) {
    page->framePending = false;
    // What a touch drew is shown at this refresh; the game's next frame (and
    // the pictures it decodes) comes at the one after, and its sounds once
    // this refresh has taken the frame.
    if (std::exchange(page->showFirst, false)) {
        if (page->sounds && page->sounds->waiting()) emscripten_set_timeout(playWaitingSounds, 0, nullptr);
        scheduleNext();
        return EM_FALSE;
    }
    playWaitingSounds();
    frame();
    return EM_FALSE;
}

void onTimer(void*) {
    page->timer = 0;
    playWaitingSounds();
    frame();
}

// One frame asked for at a time: at the screen's next refresh, or at rest on the timer.
void scheduleNext() {
    if (page->stopped || page->framePending || page->timer) return;
    if (page->pace.resting()) {
        page->timer = emscripten_set_timeout(onTimer, FramePace::kRestMilliseconds, nullptr);
    } else {
        page->framePending = true;
        emscripten_request_animation_frame(onAnimationFrame, nullptr);
    }
}

void stopTimer() {
    if (page->ahead) emscripten_clear_timeout(std::exchange(page->ahead, 0));
    if (page->timer == 0) return;
    emscripten_clear_timeout(page->timer);
    page->timer = 0;
}

// At rest, the first pictures of the scenes a tap may open are decoded one
// part a task, so that a touch waits for one part at most.
void onAhead(void*) {
    page->ahead = 0;
    auto& d = eng::Director::instance();
    if (!page->stopped && d.resting() && d.pictures().decodeAhead())
        page->ahead = emscripten_set_timeout(onAhead, 0, nullptr);
}

// The game has ended (a key was released): the page offers to start again.
void finish() {
    page->stopped = true;
    auto& d = eng::Director::instance();
    d.audio().setOutput(nullptr);
    EM_ASM({
        if (Module.zooEnded) Module.zooEnded();
    });
}

void frame() {
    auto& d = eng::Director::instance();
    bool input = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    page->router->pump();
    double now = seconds();
    if (page->keys->parentQuit(now)) d.end();
    bool held = holdAfter > 0 && page->frames >= holdAfter;
    if (!held || d.endRequested()) {
        d.tick(page->fixedSteps ? ScriptRunner::kFrame : std::clamp(now - page->last, 0.0, 0.25));
        ++page->frames;
    }
    page->last = now;
    // Written through to the browser's storage after every change.
    if (page->store->changed()) {
        EM_ASM({
            if (Module.zooStoreChanged) Module.zooStoreChanged();
        });
    }
    if (d.ended()) {
        finish();
        return;
    }
    bool changed = d.framesRunning() && !page->router->inBackground() && page->window->presentIfChanged();
    // Tests step the game a frame at a time (an epoch): they keep the full pace.
    if (!page->fixedSteps) page->pace.frameDone(changed, input || page->router->touching());
    if (!page->ahead && d.resting()) onAhead(nullptr);
    scheduleNext();
}

eng::Size canvasSize() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        return eng::Size(1024, 768);
    return eng::Size(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace

int runPage(int argc, char** argv, eng::Application& app, const RunnerConfig& config) {
    std::vector<std::string> parameters(argv + std::min(argc, 1), argv + argc);
    PageSettings settings = readPageSettings(parameters);
    for (const auto& line : settings.refused) eng::Log::print("page address: %s", line.c_str());
    const Options& opt = settings.options;

    eng::Files::setAssetRoots({kAssetFolder});
    eng::Files::setWritableDir(kDataFolder);
    if (opt.epoch) eng::Clock::useVirtual(*opt.epoch);
    if (opt.seed) eng::Chance::seed(*opt.seed);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        eng::Log::print("cannot start SDL: %s", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    auto& d = eng::Director::instance();
    d.pictures().setDecoder(std::make_shared<PngPictureDecoder>());
    // No threads in a page that any plain server can serve: decode here.
    d.pictures().setWorkers(0);
    // The first frame's pictures first, the rest a few milliseconds a frame.
    d.pictures().setSlice(0.006);

    std::shared_ptr<eng::AudioOutput> audio;
    std::shared_ptr<SoundQueue> sounds;
    // The browser lets the sound start at the child's first tap (the page resumes it).
    if (!opt.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        auto sdl = SdlAudioOutput::open();
        if (sdl) {
            sdl->setLevels(opt.volume, !opt.noMusic);
            sounds = std::make_shared<SoundQueue>(sdl);
            audio = sounds;
        }
    } else if (!opt.mute) {
        eng::Log::print("sound: no audio in this browser, playing silently: %s", SDL_GetError());
    }
    if (!audio) audio = std::make_shared<eng::SilentAudioOutput>();
    d.audio().setOutput(audio);

    eng::SurfaceAttributes surface;
    app.surfaceAttributes(surface);

    page = new Page();
    page->sounds = sounds;
    GameWindow::Settings s;
    s.title = config.windowTitle;
    eng::Size css = canvasSize();
    s.width = static_cast<int>(css.width);
    s.height = static_cast<int>(css.height);
    s.keepAspect = opt.keepAspect;
    s.surface = surface;
    s.releasePixels = true;
    std::string error;
    page->window = GameWindow::open(s, error);
    if (!page->window) {
        eng::Log::print("cannot draw in this page: %s", error.c_str());
        return 1;
    }
    // The page makes its canvas keep its pixels between frames where the browser can.
    page->window->setKeepsPicture(
        EM_ASM_INT({
            return typeof GLctx != "undefined" && GLctx && GLctx.getContextAttributes().preserveDrawingBuffer ? 1 : 0;
        }) != 0);
    d.setView(eng::View::create(config.windowTitle, page->window->size()));
    page->router = std::make_unique<EventRouter>(app);
    page->keys = std::make_unique<KeyGate>(opt.childLock);
    page->router->setKeyGate(page->keys.get());
    page->store = std::make_unique<FolderWatch>(kDataFolder);
    page->fixedSteps = opt.epoch.has_value();
    page->last = seconds();

    if (!app.launched()) {
        eng::Log::print("the game did not start");
        return 1;
    }
    if (opt.keepAspect && d.view()) d.view()->setDesignResolution(d.designSize(), eng::View::Fit::Letterbox);
    // The first frame now rather than at the next animation frame; the browser
    // calls the others. main returns, and the page lives on.
    frame();
    return 0;
}

}  // namespace platform::web

// For the page and its tests.
extern "C" {

// The running scene as the scripted runner's "tree" prints it.
EMSCRIPTEN_KEEPALIVE const char* zoo_tree() {
    static std::string json;
    json = platform::sceneTreeJson(eng::Director::instance().runningScene());
    return json.c_str();
}

// Only the running scene's class: cheap enough to ask every few milliseconds.
EMSCRIPTEN_KEEPALIVE const char* zoo_scene() {
    const eng::Scene* scene = eng::Director::instance().runningScene();
    static std::string name;
    name = scene ? scene->className() : std::string();
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE long zoo_frames() { return platform::web::page ? platform::web::page->frames : 0; }

// Holds the game still once it has run this many frames (0 lets it run on).
EMSCRIPTEN_KEEPALIVE void zoo_hold_after(long frames) { platform::web::holdAfter = frames; }

// Whether the game rests on its slow timer (tests).
EMSCRIPTEN_KEEPALIVE int zoo_resting() { return platform::web::page && platform::web::page->pace.resting() ? 1 : 0; }

// A touch, click or key has come (the page calls this once the game's own
// handlers have queued it). A page at rest wakes for the next frame; what a
// touch begun or ended shows (a switch, a card) is drawn now rather than at
// the next frame, as the desktop's loop does; so is the end.
EMSCRIPTEN_KEEPALIVE void zoo_input() {
    using namespace platform::web;
    if (!page || page->stopped) return;
    page->pace.wake();
    stopTimer();
    eng::Director::instance().pictures().stopAhead();
    auto& d = eng::Director::instance();
    const unsigned long before = page->router->touches();
    page->router->pump();
    const bool touched = page->router->touches() != before;
    if (d.endRequested() || (touched && (d.switchPending() || eng::ScreenChanges::pending()))) {
        frame();
        page->showFirst = page->framePending;
        return;
    }
    scheduleNext();
}
}
