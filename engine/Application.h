#pragma once
#include "engine/View.h"

namespace eng {

// The program's hooks, called by the platform glue.
class Application {
public:
    virtual ~Application() = default;
    virtual void surfaceAttributes(SurfaceAttributes&) {}
    // Returns false when the program could not start.
    virtual bool launched() = 0;
    virtual void enteredBackground() = 0;
    virtual void enteredForeground() = 0;
};

}  // namespace eng
