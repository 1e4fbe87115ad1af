#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Harness.h"
#include "engine/Chance.h"
#include "engine/ImageButton.h"
#include "engine/Sprite.h"
#include "Routes.h"
#include "framework/SceneRoutes.h"
#include "map/QXMainScene.h"

// A fresh map through the game's own start-up, with helpers to find its
// nodes and to aim touches at them on screen.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<Harness>(); }
    void TearDown() override {
        h.reset();
        SceneRoutes::clear();
    }

    QXMainScene* start() {
        h->launch();
        map = h->layerAs<QXMainScene>();
        EXPECT_NE(map, nullptr);
        return map;
    }

    // A new harness and map, for tests that run one case after another.
    QXMainScene* restart() {
        h.reset();
        h = std::make_unique<Harness>();
        pickFirst();
        return start();
    }

    // Every pick takes the first free animal and the first of its games.
    static void pickFirst() {
        eng::Chance::setSource([] { return 0u; });
    }

    eng::Node* content() const { return map->scrollView->content(); }
    eng::Sprite* animal(int index) const { return dynamic_cast<eng::Sprite*>(h->find(10 + index, content())); }
    eng::Vec2 onScreen(const eng::Node* node) const {
        eng::Rect b = node->boundingBox();
        return eng::Vec2(b.midX(), b.midY()) + map->scrollView->offset();
    }
    void tapOn(const eng::Node* node) {
        eng::Vec2 p = onScreen(node);
        h->tap(p.x, p.y);
    }
    // The language button on top, the one that takes the touches.
    eng::ImageButton* languageButton() const {
        eng::ImageButton* top = nullptr;
        for (const auto& c : map->children()) {
            if (c->tag() == 33) top = dynamic_cast<eng::ImageButton*>(c->childByTag(33).get());
        }
        return top;
    }
    bool inAnimals(const eng::Node* n) const {
        for (const auto& a : map->animals) {
            if (a.get() == n) return true;
        }
        return false;
    }
    // Runs frames until the condition holds; the virtual time then, or -1.
    double runUntil(const std::function<bool()>& done, double limit) {
        for (double end = h->now() + limit; h->now() < end;) {
            h->frame();
            if (done()) return h->now();
        }
        return -1;
    }

    std::unique_ptr<Harness> h;
    QXMainScene* map = nullptr;
};
