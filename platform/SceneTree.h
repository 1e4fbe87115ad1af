#pragma once
#include <string>

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace platform {

// The running scene as one line of JSON, for scripts that inspect the game:
// {"scene": <class of its layer>, "root": NODE}; both null when no scene runs.
std::string sceneTreeJson(const eng::Scene* scene);
// One node and its subtree.
std::string nodeJson(const eng::Node& node);

}  // namespace platform
