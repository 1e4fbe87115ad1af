#pragma once
#include <memory>
#include <new>

#include "engine/Scene.h"
#include "framework/BasicLayer.h"

// The base of every scene class: a BasicLayer that also supplies the two
// factories each scene offers, written once. Derive as
//     class QXBathScene : public SceneFactory<QXBathScene> { ... };
template <class LayerClass>
class SceneFactory : public BasicLayer {
public:
    // The layer factory: a new initialised layer, or null.
    static std::shared_ptr<LayerClass> create() {
        // Fields start zeroed by their initialisers; allocation must not throw.
        LayerClass* raw = new (std::nothrow) LayerClass();
        if (!raw) return nullptr;
        std::shared_ptr<LayerClass> layer(raw);
        if (!layer->init()) return nullptr;
        return layer;
    }

    // The scene factory: a new empty scene holding one new layer as its only child.
    static std::shared_ptr<eng::Scene> scene() {
        auto made = eng::Scene::create();
        // A layer that could not be made leaves the scene empty rather than crashing the switch.
        if (auto layer = create()) made->addChild(layer);
        return made;
    }
};
