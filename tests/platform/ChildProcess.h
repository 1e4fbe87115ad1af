#pragma once
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A program started by a test, its standard input and output on pipes and
// its standard error collected in a file.
class ChildProcess {
public:
    // env: variables to set; a value of std::nullopt removes the variable.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::optional<std::string>>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void writeLine(const std::string& line);
    void closeInput();
    // The next line of output without its newline; nullopt at end of output
    // or if nothing comes for a long while (a hung child fails, not blocks, the test).
    std::optional<std::string> readLine();
    // Waits for the exit; the exit status, or 128 + signal.
    int wait();
    std::string restOfOutput();
    std::string errors() const;

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string errFile_;
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> status_;
};

// Runs a program to its end; the exit status with all its output.
struct RunResult {
    int status;
    std::string out, err;
};
RunResult runToEnd(const std::vector<std::string>& argv,
                   const std::map<std::string, std::optional<std::string>>& env = {});
