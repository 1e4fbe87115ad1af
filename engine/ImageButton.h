#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

// A picture that acts as a button; it shows its pressed picture while a
// finger rests on it. It lives in a ButtonMenu, which feeds it touches.
class ImageButton : public Node {
public:
    // Draws only its children.
    bool drawsItself() const override { return false; }
    using Handler = std::function<void(ImageButton*)>;
    // Null when either picture cannot be loaded.
    static std::shared_ptr<ImageButton> create(const std::string& normal, const std::string& pressed, Handler h);
    const char* kind() const override { return "button"; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool pressed() const { return pressed_; }
    void setPressed(bool p);
    void activate();
    // Local rectangle that takes touches.
    Rect hitArea() const { return Rect(0, 0, contentSize().width, contentSize().height); }
    std::string normalFile() const;
    std::string pressedFile() const;

private:
    std::shared_ptr<Sprite> normal_, pressedLook_;
    Handler handler_;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace eng
