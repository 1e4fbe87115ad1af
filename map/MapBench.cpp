// How the window and tap benchmarks meet the map: it is the hub, and every
// switch they time starts from it, through a game's pop-up or a button.
#include <memory>
#include <optional>

#include "WindowScene.h"
#include "engine/Node.h"
#include "framework/SceneDescriptor.h"
#include "map/QXMainScene.h"

namespace {

constexpr float kHeight = 768;
// A pop-up must stand this far inside the screen to be tapped whole.
constexpr float kMargin = 80;

QXMainScene* mapOf(eng::Scene& scene) {
    for (const auto& child : scene.children()) {
        if (auto* layer = dynamic_cast<QXMainScene*>(child.get())) return layer;
    }
    return nullptr;
}

eng::Vec2 centreOf(const eng::Node& node) {
    eng::Rect box = node.toWorld().apply(eng::Rect(0, 0, node.contentSize().width, node.contentSize().height));
    return eng::Vec2(box.midX(), box.midY());
}

// The way in: the map's button for it, or, before the map's own first
// pop-up, the game's pop-up on the first free animal in sight.
std::optional<eng::Vec2> wayIn(eng::Scene& scene, const WindowScene& to) {
    QXMainScene* m = mapOf(scene);
    if (!m) return std::nullopt;
    if (to.mapButton) {
        // A menu holding its button under the same tag, or a stand-in button alone.
        auto button = m->childByTag(to.mapButton);
        if (auto inner = button ? button->childByTag(to.mapButton) : nullptr) button = inner;
        return button ? std::optional<eng::Vec2>(centreOf(*button)) : std::nullopt;
    }
    const SceneDescriptor* game = to.descriptor();
    if (!game || !game->popUp || !m->pops.empty()) return std::nullopt;
    m->unschedule("addGame");
    for (size_t i = 0; i < m->animals.size(); ++i) {
        auto animal = m->animals[i];
        eng::Vec2 c = centreOf(*animal);
        if (c.x < kMargin || c.x > 1024 - kMargin || c.y < kMargin || c.y > kHeight - kMargin) continue;
        m->popAnimal = animal;
        m->animals.erase(m->animals.begin() + static_cast<long>(i));
        m->createPop(game->popUp, animal);
        return c;
    }
    return std::nullopt;
}

const WindowScene::Add window({
    .className = QXMainScene::typeName(),
    .figure = "the map",
    .drawFloor = true,
    .wayIn = wayIn,
});

}  // namespace
