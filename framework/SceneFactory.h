#pragma once
#include <memory>
#include <new>

#include "engine/Scene.h"

// The two factories every scene class offers, written once.
template <class LayerClass>
class SceneFactory {
public:
    // A new initialised layer, or null.
    static std::shared_ptr<LayerClass> makeLayer() {
        // Fields start zeroed by their initialisers; allocation must not throw.
        LayerClass* raw = new (std::nothrow) LayerClass();
        if (!raw) return nullptr;
        std::shared_ptr<LayerClass> layer(raw);
        if (!layer->init()) return nullptr;
        return layer;
    }

    // A new empty scene holding one new layer as its only child.
    static std::shared_ptr<eng::Scene> makeScene() {
        auto scene = eng::Scene::create();
        auto layer = makeLayer();
        // A layer that could not be made leaves the scene empty rather than crashing the switch.
        if (layer) scene->addChild(layer);
        return scene;
    }
};
