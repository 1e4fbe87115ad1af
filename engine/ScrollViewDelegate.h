#pragma once

namespace eng {

class ScrollView;

// Told after every change of a scroll view's offset.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrolled(ScrollView* view) = 0;
    virtual void zoomed(ScrollView* view) = 0;
};

}  // namespace eng
