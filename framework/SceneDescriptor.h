#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

// What the game knows of one scene, declared once in the scene's own folder,
// which registers it:
//     const SceneDescriptor::Add registered(SceneDescriptor::of<QXSomeScene>({.route = "Some", ...}));
// Routing, the map's pop-ups, the entry's preload, the leave's unloads and the
// asset catalogue all read it; nothing outside the folder names the scene.
struct SceneAssets {
    std::vector<std::string> firstFrame;  // pictures the first frame shows: decoded first
    // Pictures one of which the first frame shows, picked at entry: decoded
    // ahead by the scene before, with the first frame, and left to the scene itself.
    std::vector<std::string> opensOnOneOf;
    std::vector<std::string> rest;       // the other pictures, decoded in the background in this order
    std::vector<std::string> onDemand;   // pictures decoded only if and when they are shown
    std::vector<std::string> sounds;     // effects it plays that stay loaded (the music and effects are below)
    std::vector<std::string> particles;  // particle files; the pictures they name are preloaded too
};

struct SceneDescriptor {
    // Which touch handlers the scene's listener calls; None: no touch listener.
    enum class Touches { None, BeganEnded, All };

    std::string route{};  // the name the game switches to it by, such as "Bath"
    // The map's pop-up number n (tag 100 + n, art "mainRes/m_pop/m_pop<n>_"), 0 for none,
    // and the keys of the map animals that offer it.
    int popUp = 0;
    std::vector<std::string> offeredBy{};
    Touches touches = Touches::None;
    std::string music{};                 // loops while the scene runs; unloaded on leaving
    std::vector<std::string> effects{};  // unloaded on leaving
    // Every picture and sound the scene can ask for, called at each entry.
    std::function<SceneAssets()> assets{};
    // Filled by of<T>(): the scene factory and the class's name.
    std::shared_ptr<eng::Scene> (*scene)() = nullptr;
    std::string className{};

    template <class LayerClass>
    static SceneDescriptor of(SceneDescriptor d) {
        d.scene = &LayerClass::scene;
        d.className = LayerClass::typeName();
        return d;
    }

    // The pictures to preload, first frame first: the declared ones, then those the particle files name.
    std::vector<std::string> preloadList() const;
    // Every name the scene can ask for: pictures, particle files and their pictures, music and sounds.
    std::vector<std::string> assetNames() const;

    // Registers a descriptor; a second one for the same route replaces the first.
    struct Add {
        explicit Add(SceneDescriptor descriptor);
    };
    // Every registered descriptor, in route order.
    static std::vector<const SceneDescriptor*> all();
    static const SceneDescriptor* find(const std::string& name);
    static const SceneDescriptor* forClass(const std::string& name);
    // Those with a pop-up, by pop-up number.
    static std::vector<const SceneDescriptor*> games();
};
