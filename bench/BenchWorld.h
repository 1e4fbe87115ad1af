#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

// The game's engine set up in this process as the runner sets it up for a
// scripted run: the generated pack, the PNG decoder, a virtual clock, silent
// sound, a fresh data folder and the route table; the heap tuned as the
// window tunes it.
class BenchWorld {
public:
    BenchWorld();
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    // Drops every scene, timer and picture and sets the view up again; the decoder and workers stay.
    void clear();
    // Runs the scene as the first one and its first frame.
    void run(std::shared_ptr<eng::Scene> scene);
    static void frame();
    static void frames(int n);
    // Decodes now every cached picture still waiting for the workers, so that
    // nothing decodes while a figure is timed or memory is read.
    static void finishDecoding();
    // The pictures cached, but those listed for later and not asked for:
    // what the scene has asked to decode.
    static std::vector<std::string> picturesAskedFor();

    const std::string& dataDir() const { return dataDir_; }
    static std::string assetDir();
    // This program's own path, to start it again as a child.
    static std::string program();
    // Cores this process may run on.
    static int cores();
    // Keeps this thread, and the threads it starts from now on, to the first n
    // allowed cores, to show a smaller machine; false when there are fewer.
    static bool pinToCores(int n);
    static void unpin();

private:
    std::string dataDir_;
};
