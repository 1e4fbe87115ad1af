/*
 * Creates layers as large as the director's design size.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

std::shared_ptr<Layer> Layer::create() {
    auto l = std::make_shared<Layer>();
    // init() is virtual, so it runs after construction; a failure yields null.
    return l->init() ? l : nullptr;
}

// With this anchor the position is the lower-left corner.
Layer::Layer() { setAnchor(Vec2(0, 0)); }

bool Layer::init() {
    setContentSize(Director::instance().designSize());
    return true;
}

}  // namespace eng
