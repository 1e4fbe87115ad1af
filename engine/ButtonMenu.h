#pragma once
#include <memory>

#include "engine/ImageButton.h"
#include "engine/Node.h"
#include "engine/TouchListener.h"

namespace eng {

// Holds image buttons and takes the touches that begin on an enabled,
// visible one, before anything drawn behind it hears them.
class ButtonMenu : public Node {
public:
    // Draws only its children.
    bool drawsItself() const override { return false; }
    static std::shared_ptr<ButtonMenu> create(std::shared_ptr<ImageButton> button);
    const char* kind() const override { return "menu"; }
    void onEnter() override;
    void onExit() override;

private:
    bool began(const Touch& t);
    void moved(const Touch& t);
    void ended(const Touch& t);
    ImageButton* buttonAt(Vec2 world);

    std::shared_ptr<TouchListener> listener_;
    std::weak_ptr<Node> selected_;
};

}  // namespace eng
