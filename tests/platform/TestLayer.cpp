/*
 * Builds the scene the platform tests drive and reacts to its button and keys. scene() makes the
 * layer and build() fills it, setting box_ before a press can use it. Once the scene is entered,
 * onEntryDone starts the music and the key listener, and onExit stops the music.
 */
#include "TestLayer.h"

#include "engine/ButtonMenu.h"
#include "engine/Director.h"
#include "engine/Log.h"

using eng::Director;

std::shared_ptr<eng::Scene> TestLayer::scene() {
    auto s = eng::Scene::create();
    auto layer = std::make_shared<TestLayer>();
    // If either step fails the scene is returned without the layer, so it is empty but never null.
    if (layer->init() && layer->build()) s->addChild(layer);
    return s;
}

bool TestLayer::build() {
    auto bg = eng::Sprite::create("bg.png");
    box_ = eng::Sprite::create("red.png");
    auto button = eng::ImageButton::create("btn.png", "btn_down.png", [this](eng::ImageButton* b) { pressed(b); });
    if (!bg || !box_ || !button) return false;
    bg->setAnchor(eng::Vec2(0, 0));
    // Stretches the picture to 1024 x 768 whatever its own size.
    bg->setScale(1024 / bg->contentSize().width, 768 / bg->contentSize().height);
    addChild(bg, -1);
    box_->setAnchor(eng::Vec2(0, 0));
    box_->setPosition(100, 100);
    addChild(box_, 0, kBoxTag);
    button->setPosition(512, 384);
    auto menu = eng::ButtonMenu::create(button);
    button->setTag(kButtonTag);
    addChild(menu, 1);
    return true;
}

void TestLayer::onEntryDone() {
    eng::Layer::onEntryDone();
    keys_ = eng::KeyListener::create();
    keys_->onReleased = [](int) { Director::instance().end(); };
    Director::instance().events().add(keys_, this);
    Director::instance().audio().playMusic("music.wav");
}

void TestLayer::onExit() {
    Director::instance().audio().stopMusic();
    eng::Layer::onExit();
}

void TestLayer::pressed(eng::ImageButton* button) {
    eng::Log::print("test button pressed");
    box_->setVisible(false);
    button->setEnabled(false);
    Director::instance().audio().playEffect("tap.wav");
}
