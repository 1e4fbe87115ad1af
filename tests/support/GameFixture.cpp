#include "GameFixture.h"

#include "app/RouteTable.h"
#include "store/Store.h"

void GameFixture::TearDown() {
    h.reset();
    SceneRoutes::clear();
}

Harness& GameFixture::start(const Harness::Options& options) {
    h.reset();
    h = std::make_unique<Harness>(options);
    RouteTable::install();
    dm_init();
    return *h;
}

eng::Node* GameFixture::show(Route route) {
    if (!h) start();
    auto scene = SceneRoutes::make(route);
    if (!scene) {
        ADD_FAILURE() << "no scene for route " << SceneRoutes::name(route);
        return nullptr;
    }
    h->run(scene);
    return h->layer();
}
