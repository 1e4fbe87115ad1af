#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/TouchListener.h"
#include "framework/SceneFactory.h"

// A scene layer for tests: it follows the usual entry and leave steps (from
// a descriptor of its own that no route names) and records what reaches its
// handlers, with the virtual time of each call.
class ProbeLayer : public SceneFactory<ProbeLayer> {
public:
    const SceneDescriptor* descriptor() const override;
    void onBtn(eng::Node* sender) override;
    void on_movie_end(eng::Node* sender) override;
    bool touchBegan(const eng::Touch& t) override;
    void touchEnded(const eng::Touch& t) override;

    std::vector<std::pair<int, double>> buttons;    // tag, time
    std::vector<std::pair<int, double>> movieEnds;  // tag, time
    int began = 0;
    int ended = 0;
    int timerTicks = 0;
};
