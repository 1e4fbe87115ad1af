#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Scene.h"
#include "framework/BasicLayer.h"
#include "framework/SceneDescriptor.h"

// The base of every scene class: a BasicLayer that also supplies the two
// factories each scene offers and its name, written once. Derive as
//     class QXSomeScene : public SceneFactory<QXSomeScene> { ... };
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

    // The class's own name, such as "QXSomeScene", as the compiler knows it.
    static std::string typeName() {
        static const std::string name = [] {
            int status = 0;
            char* plain = abi::__cxa_demangle(typeid(LayerClass).name(), nullptr, nullptr, &status);
            std::string out = status == 0 && plain ? plain : typeid(LayerClass).name();
            std::free(plain);
            return out;
        }();
        return name;
    }
    std::string className() const override { return typeName(); }

    const SceneDescriptor* descriptor() const override { return SceneDescriptor::forClass(typeName()); }

    // From the class's descriptor: every name it can ask for, and what its entry preloads, in order.
    static std::vector<std::string> assetNames() {
        auto* d = SceneDescriptor::forClass(typeName());
        return d ? d->assetNames() : std::vector<std::string>{};
    }
    static std::vector<std::string> preloadList() {
        auto* d = SceneDescriptor::forClass(typeName());
        return d ? d->preloadList() : std::vector<std::string>{};
    }
};
