#pragma once
#include <memory>
#include <string>
#include <vector>

#include "RecordingAudio.h"
#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Scene.h"

// Runs the engine in-process on the virtual clock, with a fresh data
// folder, recorded sound and captured log lines. One at a time.
class Harness {
public:
    // One frame of the virtual clock.
    static constexpr double kFrame = 1.0 / 60;
    struct Options {
        std::string assets;  // asset root; empty = the generated pack
        long epoch = 1'800'000'000;
        long long seed = 1;  // random source seed; < 0 keeps the system source
    };
    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Starts the game as the platform would and runs its first frame.
    void launch();
    // Runs a given scene as the first one, without the game's start-up.
    void run(std::shared_ptr<eng::Scene> scene);

    void frame();
    // Advances in frames of 1/60 s.
    void advance(double seconds);
    double now() const;

    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void tap(float x, float y);
    // Down at the first point, a move to each next, up at the last; one frame between steps.
    void drag(const std::vector<eng::Vec2>& points);
    void key();

    eng::Scene* scene() const { return eng::Director::instance().runningScene(); }
    eng::Node* layer() const;
    template <class T>
    T* layerAs() const {
        return dynamic_cast<T*>(layer());
    }
    std::string sceneName() const;
    // First node with the tag, depth first in drawing order, under root (default: the scene).
    eng::Node* find(int tag, eng::Node* root = nullptr) const;
    std::vector<eng::Node*> findAll(int tag, eng::Node* root = nullptr) const;

    RecordingAudio& audio() { return *audio_; }
    const std::vector<std::string>& logs() const { return *logs_; }
    bool logged(const std::string& part) const;
    const std::string& dataDir() const { return dataDir_; }
    static std::string packDir();
    bool screenshot(const std::string& png);

private:
    std::shared_ptr<RecordingAudio> audio_;
    std::shared_ptr<std::vector<std::string>> logs_;
    std::string dataDir_;
};
