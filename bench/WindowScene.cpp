/*
 * Gathers the benchmarks' scenes from two sources: the scene descriptors and a registry that Add
 * objects fill. all() rebuilds the list from both on each call, and find() and home() search it
 * and return copies. A declaration holds only a class name, so route, name and factory are looked
 * up through the descriptor when asked for.
 */
#include "WindowScene.h"

#include <algorithm>
#include <map>
#include <utility>

#include "PicksClock.h"
#include "framework/SceneDescriptor.h"

namespace {

// By class, then reward or not.
std::map<std::pair<std::string, bool>, WindowScene>& registry() {
    // Built on first use, so an Add constructed during static initialisation in another source
    // file finds the map ready.
    static std::map<std::pair<std::string, bool>, WindowScene> all;
    return all;
}

WindowScene declared(const SceneDescriptor& d, bool reward) {
    auto it = registry().find({d.className, reward});
    if (it != registry().end()) return it->second;
    WindowScene plain;
    plain.className = d.className;
    plain.figure = d.className;
    plain.reward = reward;
    return plain;
}

}  // namespace

WindowScene::Add::Add(WindowScene scene) {
    // The key is copied out before the scene is moved from.
    auto key = std::make_pair(scene.className, scene.reward);
    registry()[key] = std::move(scene);
}

const SceneDescriptor* WindowScene::descriptor() const { return SceneDescriptor::forClass(className); }

std::string WindowScene::route() const {
    const SceneDescriptor* d = descriptor();
    return d ? d->route : std::string();
}

// A route "bath" gives "bath", or "bathReward" for its reward.
std::string WindowScene::name() const { return reward ? route() + "Reward" : route(); }

std::shared_ptr<eng::Scene> WindowScene::make(std::optional<long> picksAt) const {
    const SceneDescriptor* d = descriptor();
    if (!d || !d->scene) return nullptr;
    auto scene = d->scene();
    return picksAt ? PicksClock::at(std::move(scene), static_cast<std::time_t>(*picksAt)) : scene;
}

std::vector<WindowScene> WindowScene::all() {
    std::vector<WindowScene> hubs, games, others, rewards;
    for (const SceneDescriptor* d : SceneDescriptor::all()) {
        if (!d->scene) continue;
        WindowScene s = declared(*d, false);
        (s.hub() ? hubs : d->popUp ? games : others).push_back(s);
    }
    // Stable, so games with equal popUp keep the descriptors' order.
    std::stable_sort(games.begin(), games.end(), [](const WindowScene& a, const WindowScene& b) {
        return a.descriptor()->popUp < b.descriptor()->popUp;
    });
    // Rewards come from declarations alone, in the registry's order by class name.
    for (const auto& [key, s] : registry()) {
        if (s.reward && s.descriptor() && s.descriptor()->scene) rewards.push_back(s);
    }
    std::vector<WindowScene> out;
    for (auto* part : {&hubs, &games, &others, &rewards}) out.insert(out.end(), part->begin(), part->end());
    return out;
}

std::optional<WindowScene> WindowScene::find(const std::string& name) {
    for (auto& s : all()) {
        if (s.name() == name) return s;
    }
    return std::nullopt;
}

std::optional<WindowScene> WindowScene::home() {
    for (auto& s : all()) {
        if (s.hub()) return s;
    }
    return std::nullopt;
}
