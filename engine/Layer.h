#pragma once
#include "engine/Node.h"

namespace eng {

// A full-screen node that holds children and takes input.
class Layer : public Node {
public:
    // Draws only its children.
    bool drawsItself() const override { return false; }
    static std::shared_ptr<Layer> create();
    Layer();
    // Initialises as a plain layer; false if that failed.
    virtual bool init();
    const char* kind() const override { return "layer"; }
};

}  // namespace eng
