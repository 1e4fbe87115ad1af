#pragma once
#include <sys/types.h>

#include <atomic>
#include <thread>

// The private memory of another process (what it wrote to of its own: its
// heap, its pixels, its textures in a software renderer; not the pages of
// the libraries it maps), and its peak, read on a thread of our own every
// few milliseconds while a benchmark drives that process.
class PeakMemory {
public:
    // Bytes (RssAnon); 0 when the process cannot be read.
    static double privateBytes(pid_t pid);

    explicit PeakMemory(pid_t pid, double interval = 0.02);
    ~PeakMemory();
    PeakMemory(const PeakMemory&) = delete;
    PeakMemory& operator=(const PeakMemory&) = delete;
    // Stops reading; the most read so far.
    double stop();

private:
    pid_t pid_;
    std::atomic<bool> stopping_{false};
    std::atomic<double> peak_{0};
    std::thread reader_;
};
