/*
 * Starts a program with posix_spawnp, feeds its standard input and reads its output through pipes,
 * while standard error goes to a temporary file that errors() reads back. Output gathers in
 * buffer_ until readLine() can cut a line from it, and wait() keeps the exit status in status_ so
 * that the child is reaped once. A program that reads its input to the end needs closeInput()
 * before its output is drained, as runToEnd() does.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {
// Guards against a hung child only; no test measures time.
constexpr int kHangGuardMs = 120000;
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& env) {
    char tmpl[] = "/tmp/zoo-child-err-XXXXXX";
    // Close-on-exec keeps this descriptor out of the child; the copy that dup2 makes as descriptor
    // 2 does not carry the flag and stays open there.
    int errFd = mkostemp(tmpl, O_CLOEXEC);
    if (errFd < 0) return;
    errFile_ = tmpl;

    // The child gets the test's own environment with env laid over it, so a variable named in both
    // takes the value from env.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v) {
            vars[k] = *v;
        } else {
            vars.erase(k);
        }
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    // args and envp point into argCopy and envStrings, so neither may change before the spawn. The
    // null pointer at the end of each list marks where it stops.
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);

    int inPipe[2], outPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent gives up the child's ends. If it kept outPipe[1] open, a read would not see the
    // end of output after the child exits.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errFd);
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (rc == 0) pid_ = pid;
    // A child that exits early must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (pid_ > 0 && !status_) {
        // A child still unreaped is asked to stop and then waited for, so it does not stay behind
        // as a zombie.
        kill(pid_, SIGTERM);
        wait();
    }
    if (out_ >= 0) close(out_);
    if (!errFile_.empty()) unlink(errFile_.c_str());
}

void ChildProcess::writeLine(const std::string& line) {
    if (in_ < 0) return;
    std::string s = line + "\n";
    const char* p = s.data();
    size_t left = s.size();
    // A pipe may take just part of the line at a time, so the loop goes on from where the last
    // write stopped.
    while (left > 0) {
        ssize_t n = write(in_, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void ChildProcess::closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

std::optional<std::string> ChildProcess::readLine() {
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        // At the end of output, text without a closing newline still counts as a last line; the
        // call after that gives nullopt.
        if (eof_ || out_ < 0) {
            if (buffer_.empty()) return std::nullopt;
            std::string line;
            line.swap(buffer_);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, kHangGuardMs) <= 0) {
            // Killing a silent child also lets a later wait() return; the loop then hands out what
            // is left in buffer_.
            if (pid_ > 0) kill(pid_, SIGKILL);
            eof_ = true;
            continue;
        }
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            eof_ = true;
        } else {
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }
}

std::string ChildProcess::restOfOutput() {
    std::string all;
    while (auto line = readLine()) all += *line + "\n";
    return all;
}

int ChildProcess::wait() {
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    int st = 0;
    if (waitpid(pid_, &st, 0) != pid_) return -1;
    // A child ended by signal 9 gives 137, as a shell would report it.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return *status_;
}

std::string ChildProcess::errors() const {
    std::ifstream in(errFile_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunResult runToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::optional<std::string>>& env) {
    ChildProcess c(argv, env);
    c.closeInput();
    std::string out = c.restOfOutput();
    int status = c.wait();
    return RunResult{status, out, c.errors()};
}
