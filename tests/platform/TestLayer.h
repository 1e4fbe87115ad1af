#pragma once
#include <memory>
#include <string>

#include "engine/ImageButton.h"
#include "engine/KeyListener.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

// The scene the test program runs: a blue background, a red box (tag 7) and
// a button (tag 5) that hides the box, plays "tap.wav" and disables itself.
// Any key release ends the program; the scene plays "music.wav".
class TestLayer : public eng::Layer {
public:
    static constexpr int kBoxTag = 7;
    static constexpr int kButtonTag = 5;
    static std::shared_ptr<eng::Scene> scene();
    std::string className() const override { return "TestLayer"; }
    void onEntryDone() override;
    void onExit() override;

private:
    bool build();
    void pressed(eng::ImageButton* button);

    std::shared_ptr<eng::Sprite> box_;
    std::shared_ptr<eng::KeyListener> keys_;
};
