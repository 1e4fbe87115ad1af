#pragma once
#include "engine/Node.h"

namespace eng {

// The root of what is on screen; it fills the design area.
class Scene : public Node {
public:
    // Draws only its children.
    bool drawsItself() const override { return false; }
    static std::shared_ptr<Scene> create();
    Scene();
    const char* kind() const override { return "scene"; }
    // The class of the scene's first child, its layer.
    std::string className() const override;
};

}  // namespace eng
