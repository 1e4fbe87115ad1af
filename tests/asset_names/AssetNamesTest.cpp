// The pack and the code must not drift apart: every name the scenes can ask
// for is in the pack, and every name a run really asks for is one of them.
#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"
#include "ProbeLayer.h"
#include "engine/Chance.h"
#include "engine/Files.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"
#include "framework/SceneRoutes.h"
#include "map/QXMainScene.h"
#include "store/Store.h"

namespace {

std::set<std::string> catalogue() {
    std::set<std::string> all;
    for (const auto& n : BasicLayer::rewardAssetNames()) all.insert(n);
    for (const SceneDescriptor* scene : SceneDescriptor::all()) {
        for (const auto& n : scene->assetNames()) all.insert(n);
    }
    return all;
}

TEST(AssetNames, EveryNameTheScenesCanAskForIsInThePack) {
    eng::Files::setAssetRoots({Harness::packDir()});
    std::vector<std::string> missing;
    auto names = catalogue();
    ASSERT_GT(names.size(), 300u);
    for (const auto& n : names) {
        if (eng::Files::fullPath(n).empty()) missing.push_back(n);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

class AssetRun : public GameFixture {
protected:
    void SetUp() override {
        start();
        eng::Files::setLookupObserver([this](const std::string& n) { asked_.insert(n); });
    }
    void TearDown() override {
        eng::Files::setLookupObserver(nullptr);
        GameFixture::TearDown();
    }
    void expectAllCatalogued() {
        auto names = catalogue();
        for (const auto& c : h->audio().calls()) {
            // The stand-in game scene's own sounds are the test's, not the game's.
            if (!c.file.empty() && c.file.rfind("music/probe_", 0) != 0) asked_.insert(c.file);
        }
        ASSERT_FALSE(asked_.empty());
        for (const auto& n : asked_) EXPECT_TRUE(names.count(n)) << n << " is asked for but not catalogued";
    }
    std::set<std::string> asked_;
};

TEST_F(AssetRun, TheMapAsksOnlyForCataloguedNames) {
    h->launch();
    auto* map = h->layerAs<QXMainScene>();
    ASSERT_NE(map, nullptr);
    // Name every animal in both languages, wherever it stands.
    for (int language = 0; language < 2; ++language) {
        h->tap(970, 709);
        for (size_t i = 0; i < map->animals.size() + map->selectedAnimals.size(); ++i) {
            if (map->animals.empty()) break;
            auto animal = map->animals.front();
            map->scrollView->setOffset(eng::Vec2(512 - animal->position().x, 384 - animal->position().y));
            h->frame();
            eng::Vec2 p = animal->position() + map->scrollView->offset();
            h->tap(p.x, p.y);
            h->advance(2.1);
        }
    }
    // Let every game's pop-up show.
    for (int i = 0; i < 40; ++i) h->advance(12);
    expectAllCatalogued();
}

TEST_F(AssetRun, TheRewardAsksOnlyForCataloguedNames) {
    for (int level = 0; level <= 3; ++level) {
        for (int second = 0; second < 8; ++second) {
            h->run(ProbeLayer::scene());
            h->layerAs<ProbeLayer>()->wonderful(level);
            h->advance(3.5);
            h->tap(512, 384);
            h->advance(1.1);
        }
    }
    expectAllCatalogued();
}

}  // namespace
