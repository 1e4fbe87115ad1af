#include "PicksClock.h"

#include "engine/Clock.h"

std::shared_ptr<eng::Scene> PicksClock::at(std::shared_ptr<eng::Scene> scene, std::time_t second) {
    if (scene) scene->addChild(std::make_shared<PicksClock>(second));
    return scene;
}

void PicksClock::onEnter() {
    eng::Node::onEnter();
    wasReal_ = !eng::Clock::isVirtual();
    before_ = eng::Clock::now();
    eng::Clock::useVirtual(second_);
}

void PicksClock::onEntryDone() {
    // Added after the scene's layer, so this comes after the layer has built.
    eng::Node::onEntryDone();
    if (wasReal_) {
        eng::Clock::useReal();
    } else {
        eng::Clock::useVirtual(before_);
    }
}
