/*
 * Builds a folder of one-colour pictures, then a harness on it running a scene with one layer.
 */
#include "LayerFixture.h"

#include <unistd.h>

#include "FixturePictures.h"
#include "engine/Scene.h"

void LayerFixture::start(const std::vector<Picture>& pictures) {
    static int made = 0;
    // The process id keeps test programs running side by side apart; the counter separates starts
    // within one.
    assets_ = std::filesystem::temp_directory_path() /
              ("zoo-layer-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    for (const auto& p : pictures) FixturePictures::write(assets_, p.name, p.width, p.height);
    Harness::Options o;
    o.assets = assets_.string();
    h_ = std::make_unique<Harness>(o);
    auto scene = eng::Scene::create();
    layer_ = eng::Layer::create();
    scene->addChild(layer_);
    h_->run(scene);
}

void LayerFixture::TearDown() {
    layer_.reset();
    // The harness goes before the folder its engine loads pictures from.
    h_.reset();
    std::filesystem::remove_all(assets_);
}
