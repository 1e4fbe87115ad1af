/*
 * Fills the director's design size on creation and takes its class name from the first child, or
 * "scene" without one.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() {
    setAnchor(Vec2(0, 0));
    setContentSize(Director::instance().designSize());
}

std::string Scene::className() const {
    const auto& c = children();
    return c.empty() ? std::string("scene") : c.front()->className();
}

}  // namespace eng
