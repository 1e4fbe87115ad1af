#include "ProbeLayer.h"

#include "engine/Clock.h"
#include "engine/Director.h"

void ProbeLayer::onEntryDone() {
    eng::Layer::onEntryDone();
    addKeyListener();
    touchListener = addTouchListener(true, false, true);
    eng::Director::instance().audio().playMusic("music/probe_bgm.mp3", true);
}

void ProbeLayer::onExit() {
    eng::Layer::onExit();
    leaveScene("music/probe_bgm.mp3", {"music/probe_effect.mp3"}, touchListener.get());
}

void ProbeLayer::onBtn(eng::Node* sender) {
    BasicLayer::onBtn(sender);
    buttons.emplace_back(sender->tag(), eng::Clock::elapsed());
}

void ProbeLayer::on_movie_end(eng::Node* sender) {
    BasicLayer::on_movie_end(sender);
    movieEnds.emplace_back(sender->tag(), eng::Clock::elapsed());
}

bool ProbeLayer::touchBegan(const eng::Touch&) {
    ++began;
    return true;
}

void ProbeLayer::touchEnded(const eng::Touch&) { ++ended; }
