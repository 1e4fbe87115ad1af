// A small game for the platform's end-to-end tests: the real runner with a
// scene of known pictures (which the tests write into the asset folder).
#include "TestLayer.h"
#include "engine/Director.h"
#include "platform/Runner.h"

namespace {

class TestApp : public eng::Application {
public:
    bool launched() override {
        auto& d = eng::Director::instance();
        d.view()->setDesignResolution(eng::Size(1024, 768), eng::View::Fit::Stretch);
        d.runFirstScene(TestLayer::scene());
        return true;
    }
    void enteredBackground() override { eng::Director::instance().stopFrames(); }
    void enteredForeground() override { eng::Director::instance().startFrames(); }
};

}  // namespace

int main(int argc, char** argv) {
    TestApp app;
    platform::RunnerConfig config;
    config.gameName = "zoo-platform-test";
    return platform::runMain(argc, argv, app, config);
}
