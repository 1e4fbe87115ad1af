/*
 * Drives the engine's one shared director frame by frame and feeds it touches and keys directly.
 * Construction replaces global services with a temporary folder, recorded sound, captured logs and
 * a virtual clock; the destructor detaches them, which is why two harnesses must not overlap. A
 * test first calls launch() or run(), then mixes input with frame() or advance(), and reads the
 * results from the scene tree, the recorded sound and the logs.
 */
#include "Harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/ZooApp.h"
#include "engine/Canvas.h"
#include "engine/Chance.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/PngPictureDecoder.h"
#include "platform/Screenshot.h"
#include "store/Store.h"

#ifndef ZOO_ASSET_DIR
// The fallback is relative, so it depends on the working directory the tests are run from.
#define ZOO_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;
using eng::Director;

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options)
    : audio_(std::make_shared<RecordingAudio>()), logs_(std::make_shared<std::vector<std::string>>()) {
    auto& d = Director::instance();
    d.reset();
    char tmpl[] = "/tmp/zoo-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    // Without a folder of its own the test must not go on: tear-down would delete a shared one.
    if (!made) {
        ADD_FAILURE() << "cannot make a data folder for the test: " << std::strerror(errno);
    } else {
        dataDir_ = made;
    }
    eng::Files::setWritableDir(dataDir_);
    eng::Files::setAssetRoots({options.assets.empty() ? packDir() : options.assets});
    eng::Clock::useVirtual(options.epoch);
    // Zero is a valid seed; only negative values select the system source.
    if (options.seed >= 0) {
        eng::Chance::seed(static_cast<uint32_t>(options.seed));
    } else {
        eng::Chance::useSystem();
    }
    // Pictures load as in play: the game's decoder, in the background on its workers.
    d.pictures().setDecoder(std::make_shared<platform::PngPictureDecoder>());
    d.pictures().setWorkers(eng::PictureCache::defaultWorkers());
    d.audio().setOutput(audio_);
    auto logs = logs_;
    // The sink shares ownership of the line list and does not capture this, so the list lives as
    // long as the sink does.
    eng::Log::setSink([logs](const std::string& line) { logs->push_back(line); });
}

Harness::~Harness() {
    auto& d = Director::instance();
    // The director and the store are shut down while the log sink is still in place, so lines
    // logged by their tear-down are captured too. The data folder is deleted last, after both are
    // done with it.
    d.reset();
    d.audio().setOutput(nullptr);
    dm_exit();
    eng::Log::setSink(nullptr);
    eng::Chance::useSystem();
    eng::Clock::useReal();
    std::error_code ec;
    if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
}

std::string Harness::packDir() {
    // The environment wins over the folder compiled in, so a built test can run on another pack.
    if (const char* env = std::getenv("ZOO_TEST_ASSETS")) return env;
    return ZOO_ASSET_DIR;
}

void Harness::launch() {
    // One application object serves every launch in the process, so its own state outlives each
    // harness.
    static ZooApp app;
    app.launched();
    frame();
}

void Harness::run(std::shared_ptr<eng::Scene> scene) {
    auto& d = Director::instance();
    if (!d.view()) d.setView(eng::View::create("test"));
    d.runFirstScene(std::move(scene));
    frame();
}

namespace {

// A frame drawn where nobody sees it: what the director does before drawing
// (the frame's pictures still decoding are finished first) happens as in play.
class UnseenCanvas : public eng::Canvas {
public:
    void drawPicture(eng::Texture&, const eng::Rect&, const eng::Rect&, bool, const eng::Color&, float) override {}
    void drawSegment(eng::Vec2, eng::Vec2, float, const eng::Color&) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Rect visibleArea() const override {
        const auto size = Director::instance().designSize();
        return eng::Rect(0, 0, size.width, size.height);
    }
};

}  // namespace

void Harness::frame() {
    auto& d = Director::instance();
    d.tick(kFrame);
    UnseenCanvas unseen;
    d.draw(unseen);
}

void Harness::advance(double seconds) {
    // Rounds to the nearest whole frame: 0.1 s gives 6 frames even if the division lands just
    // below 6, while 0.005 s, a third of a frame, runs none.
    long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) frame();
}

double Harness::now() const { return eng::Clock::elapsed(); }

void Harness::down(float x, float y) { Director::instance().touchDown(eng::Vec2(x, y)); }
void Harness::move(float x, float y) { Director::instance().touchMove(eng::Vec2(x, y)); }
void Harness::up(float x, float y) { Director::instance().touchUp(eng::Vec2(x, y)); }

// No frame runs between the two calls, so down and up come at the same virtual time.
void Harness::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

// Three points give down at the first, frame, move to the second, frame, move to the third, frame,
// up at the third. The closing frame lets the engine tick on the last move before the finger
// lifts. A single point becomes a press held for one frame.
void Harness::drag(const std::vector<eng::Vec2>& points) {
    if (points.empty()) return;
    down(points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i) {
        frame();
        move(points[i].x, points[i].y);
    }
    frame();
    up(points.back().x, points.back().y);
}

void Harness::key() { Director::instance().keyUp(0); }

// Takes the scene's first child as its layer; null when no scene runs or the scene is empty.
eng::Node* Harness::layer() const {
    auto* s = scene();
    if (!s || s->children().empty()) return nullptr;
    return s->children().front().get();
}

std::string Harness::sceneName() const { return scene() ? scene()->className() : std::string(); }

std::vector<eng::Node*> Harness::findAll(int tag, eng::Node* root) const {
    std::vector<eng::Node*> out;
    if (!root) root = scene();
    if (!root) return out;
    // A node is added before its own children are walked, which gives the depth-first order find()
    // relies on for its first match. The root's own tag is not tested.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        for (const auto& c : n->children()) {
            if (c->tag() == tag) out.push_back(c.get());
            walk(c.get());
        }
    };
    walk(root);
    return out;
}

eng::Node* Harness::find(int tag, eng::Node* root) const {
    auto all = findAll(tag, root);
    return all.empty() ? nullptr : all.front();
}

bool Harness::logged(const std::string& part) const {
    for (const auto& l : *logs_) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

bool Harness::screenshot(const std::string& png) { return platform::saveScreenshot(png); }
