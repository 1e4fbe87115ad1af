/*
 * Samples another process's anonymous memory on a thread that runs from construction until stop()
 * joins it, so the peak stop() returns is final.
 */
#include "PeakMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

double PeakMemory::privateBytes(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Skips the eight characters of the label and turns kB into bytes: "RssAnon: 2048 kB"
        // gives 2048 * 1024 = 2097152.
        if (line.rfind("RssAnon:", 0) == 0) return std::atof(line.c_str() + 8) * 1024;
    }
    return 0;
}

PeakMemory::PeakMemory(pid_t pid, double interval) : pid_(pid) {
    if (pid_ <= 0) return;
    reader_ = std::thread([this, interval] {
        while (!stopping_) {
            const double now = privateBytes(pid_);
            // Only this thread writes the peak, so comparing before storing loses no update.
            if (now > peak_) peak_ = now;
            std::this_thread::sleep_for(std::chrono::duration<double>(interval));
        }
    });
}

PeakMemory::~PeakMemory() { stop(); }

double PeakMemory::stop() {
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    return peak_;
}
