/*
 * Gives a scene test its harness, then the routes, then the store, and can run a single route's
 * scene on them.
 */
#include "GameFixture.h"

#include <cstdlib>

#include "store/Store.h"

// Needs value within 0 to of - 1, or no epoch matches.
long GameFixture::epochPicking(int value, int of) {
    for (long e = Harness::Options{}.epoch;; ++e) {
        srand48(e);
        if (lrand48() % of == value) return e;
    }
}

void GameFixture::TearDown() {
    h.reset();
    SceneRoutes::clear();
}

Harness& GameFixture::start(const Harness::Options& options) {
    // The old harness must go before the new one is built, as its destructor resets the shared
    // director, clock and log sink.
    h.reset();
    h = std::make_unique<Harness>(options);
    SceneRoutes::install();
    dm_init();
    return *h;
}

eng::Node* GameFixture::show(const std::string& route) {
    if (!h) start();
    auto scene = SceneRoutes::make(route);
    if (!scene) {
        ADD_FAILURE() << "no scene for route " << route;
        return nullptr;
    }
    h->run(scene);
    return h->layer();
}
