#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// An X server of our own (Xvfb), so that nothing else draws on it, and the
// programs the benchmark runs on it.
class VirtualScreen {
public:
    // `framebufferDir`, if not empty, is where the server keeps its screen
    // as a file ("Xvfb_screen0"), for reading the pixels shown without asking it.
    explicit VirtualScreen(int width = 1280, int height = 1024, const std::string& framebufferDir = "");
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    bool ok() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    // Starts a program on this screen, its output discarded, with SDL's dummy
    // sound device; -1 if it cannot start.
    pid_t start(const std::vector<std::string>& args) const;
    static pid_t spawn(const std::vector<std::string>& args, const std::string& display);

private:
    void stop();
    pid_t pid_ = -1;
    std::string display_;
};
