#pragma once
#include "engine/Node.h"

namespace eng {

// A full-screen node that holds children and takes input.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    Layer();
    // Initialises as a plain layer; false if that failed.
    virtual bool init();
    const char* kind() const override { return "layer"; }
};

}  // namespace eng
