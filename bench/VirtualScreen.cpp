/*
 * Keeps one Xvfb server per object and launches programs against it. The constructor tries display
 * numbers until a server's socket appears, and start() then hands that display to the same spawn()
 * that launched the server. A positive pid_ means the server is held; stop() sets it back to -1.
 * Programs started here are not tracked, so their callers must end them and wait for them.
 */
#include "VirtualScreen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

extern char** environ;

pid_t VirtualScreen::spawn(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        // Dropped so that the new DISPLAY and sound driver do not stand beside inherited ones, and
        // no inherited video driver steers SDL away from this display.
        if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("SDL_VIDEODRIVER=", 0) != 0 && s.rfind("SDL_AUDIODRIVER=", 0) != 0)
            envs.push_back(s);
    }
    envs.push_back("DISPLAY=" + display);
    envs.push_back("SDL_AUDIODRIVER=dummy");  // the same sound device for every program
    std::vector<char*> env, argv;
    // Pointers are taken only once envs is complete, since a later push_back could move the
    // strings.
    for (auto& e : envs) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // No PATH search is made, so args must begin with the program's path.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

VirtualScreen::VirtualScreen(int width, int height, const std::string& framebufferDir) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int n = 77; n < 199 && pid_ < 0; ++n) {
        char socket[64], name[16], lock[64];
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        std::snprintf(name, sizeof name, ":%d", n);
        std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
        if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
        display_ = name;
        std::vector<std::string> args{"/usr/bin/Xvfb", display_, "-screen", "0", screen, "-nolisten", "tcp"};
        if (!framebufferDir.empty()) {
            args.push_back("-fbdir");
            args.push_back(framebufferDir);
        }
        pid_ = spawn(args, display_);
        // Up to 100 waits of 50 ms, about 5 s, for the socket that shows the server can be
        // reached.
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (std::filesystem::exists(socket)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Puts pid_ back to -1, which lets the loop go on to the next number.
        stop();
    }
}

VirtualScreen::~VirtualScreen() { stop(); }

pid_t VirtualScreen::start(const std::vector<std::string>& args) const { return ok() ? spawn(args, display_) : -1; }

void VirtualScreen::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the server, so that it does not stay a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
