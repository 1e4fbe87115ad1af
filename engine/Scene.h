#pragma once
#include "engine/Node.h"

namespace eng {

// The root of what is on screen; it fills the design area.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    Scene();
    const char* kind() const override { return "scene"; }
    // The class of the scene's first child, its layer.
    std::string className() const override;
};

}  // namespace eng
