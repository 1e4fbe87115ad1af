#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Scene.h"

struct SceneDescriptor;

// How the window and tap benchmarks meet one scene, declared in the scene's
// own folder beside its other rows, so that nothing here names a scene:
//     static WindowScene::Add window({.className = QXSomeScene::typeName(), .figure = "the game"});
// The route comes from the scene's descriptor; a scene that declares nothing
// is measured all the same, under its class's name.
struct WindowScene {
    std::string className{};    // the descriptor's class
    std::string figure{};       // in the table's rows, such as "the bath"
    bool drawFloor = false;     // at rest also against its pictures drawn straight as often as they change
    bool offScreenRow = false;  // a row for its sprites animating off screen or hidden, once at rest
    bool reward = false;        // not the scene itself: its reward screen, opened over it at three stars
    int mapButton = 0;          // reached from the map by the map's button with this tag, not by a pop-up
    // Starts that hold different pictures (such as which picture comes first),
    // which of them a scene just made shows, and their names for the notes.
    std::function<int(eng::Scene&)> startOf{};
    std::vector<std::string> starts{};
    // Plays the scene just made through as a child would, to its end and its
    // reward, one step each frame: the peak of its memory while it plays is
    // measured. Returns the step (nothing: the scene is only measured at rest).
    std::function<std::function<void()>(eng::Scene&)> player{};
    // The hub's alone: puts the way into `to` in sight on the map just made
    // and returns where to tap it (design points, y up), or nothing.
    std::function<std::optional<eng::Vec2>(eng::Scene& map, const WindowScene& to)> wayIn{};

    const SceneDescriptor* descriptor() const;
    std::string route() const;
    // What --window-game and --window-switch take: the route, with "Reward" after it for a reward.
    std::string name() const;
    bool hub() const { return static_cast<bool>(wayIn); }
    // A new scene (for a reward, the scene it opens over); the game's
    // time-seeded picks at its entry made as at `picksAt` (whole seconds
    // since the epoch, PicksClock), so that every process and round starts
    // it alike, or by the clock.
    std::shared_ptr<eng::Scene> make(std::optional<long> picksAt) const;

    // The second the benchmarks make every scene's picks at, in this process
    // (its virtual clock's start) and in the game processes they run.
    static constexpr long kPicksAt = 1'800'000'000;

    // Registers a declaration; a second one for the same class and kind replaces the first.
    struct Add {
        explicit Add(WindowScene scene);
    };
    // Every scene with a descriptor and a factory, in the table's order: the
    // hub, the games by pop-up, the others by route, then the rewards.
    static std::vector<WindowScene> all();
    static std::optional<WindowScene> find(const std::string& name);
    // The scene the home button leads to, where every switch starts.
    static std::optional<WindowScene> home();
};
