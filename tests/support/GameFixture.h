#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Harness.h"
#include "Routes.h"
#include "framework/SceneRoutes.h"

// The fixture of every scene test: it owns the harness, installs the scene
// routes from the scene descriptors and opens the store, and undoes all of it
// after the test. Tests start their scene with enter<T>() (or h->launch()
// for the whole game) and then drive h.
class GameFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = Harness::kFrame;
    // The first epoch second (from the harness's default) at which the scenes'
    // time-seeded pick among `of` gives `value`: how a test chooses a scene's first picture.
    static long epochPicking(int value, int of = 3);

    void TearDown() override;

    // A fresh harness (a new data folder) with the routes installed and the store open.
    Harness& start(const Harness::Options& options = {});
    // Runs the route's scene as the first one on the current harness (started
    // with defaults if there is none), so a test can fill the store first; the layer, or null.
    eng::Node* show(const std::string& route);
    template <class T>
    T* show(const std::string& route) {
        return dynamic_cast<T*>(show(route));
    }
    // start(options), then show(route).
    template <class T>
    T* enter(const std::string& route, const Harness::Options& options = {}) {
        start(options);
        return show<T>(route);
    }

    std::unique_ptr<Harness> h;
};
