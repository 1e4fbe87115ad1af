/*
 * Counts touches and lists button and movie-end calls with their sender's tag and virtual time.
 */
#include "ProbeLayer.h"

#include "engine/Clock.h"
#include "engine/Director.h"

const SceneDescriptor* ProbeLayer::descriptor() const {
    // Static, since callers get a pointer that must outlive this call.
    static const SceneDescriptor probe{.route = "Probe",
                                       .touches = SceneDescriptor::Touches::BeganEnded,
                                       .music = "music/probe_bgm.mp3",
                                       .effects = {"music/probe_effect.mp3"}};
    return &probe;
}

void ProbeLayer::onBtn(eng::Node* sender) {
    // The usual handling runs first; the press is recorded after it returns.
    BasicLayer::onBtn(sender);
    buttons.emplace_back(sender->tag(), eng::Clock::elapsed());
}

void ProbeLayer::on_movie_end(eng::Node* sender) { movieEnds.emplace_back(sender->tag(), eng::Clock::elapsed()); }

bool ProbeLayer::touchBegan(const eng::Touch&) {
    ++began;
    return true;
}

void ProbeLayer::touchEnded(const eng::Touch&) { ++ended; }
