// A program the test starts and always ends: killed by its own pid when the object goes,
// also when the test fails half-way.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct ChildOptions {
    std::vector<std::string> arguments;              // program first
    std::map<std::string, std::string> environment;  // added to the test's own
    std::string outputFile;  // standard output and error; /dev/null if empty
    std::string workingDirectory;
    bool asUnprivilegedUser = false;  // when the test runs as root: become "nobody"
};

// The user and group that servers refusing to run as root (PostgreSQL) run as.
inline std::pair<uid_t, gid_t> unprivilegedIds() {
    const passwd* user = getpwnam("nobody");
    if (!user) throw std::runtime_error("no user nobody");
    return {user->pw_uid, user->pw_gid};
}

class ChildProcess {
public:
    explicit ChildProcess(const ChildOptions& options) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!options.environment.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
        }
        for (const auto& [key, value] : options.environment) env.push_back(key + "=" + value);
        std::vector<char*> argv;
        for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;
        const bool dropRoot = options.asUnprivilegedUser && geteuid() == 0;
        const auto ids = dropRoot ? unprivilegedIds() : std::pair<uid_t, gid_t>{0, 0};

        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        group_ = pid_;
        if (pid_ == 0) {
            // Only async-signal-safe calls from here to exec.
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            const int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, 0);
            setpgid(0, 0);
            if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
                _exit(126);
            if (dropRoot &&
                (setgroups(0, nullptr) != 0 || setgid(ids.second) != 0 || setuid(ids.first) != 0))
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~ChildProcess() { kill(SIGKILL); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // Sends a signal and waits for the end; the exit status (or 128 + signal) if it ended.
    std::optional<int> kill(int signalNumber) {
        if (pid_ <= 0) return status_;
        ::kill(pid_, signalNumber);
        return waitUpTo(std::chrono::seconds(30));
    }

    // Ends whatever is left of the program's process group (its own helpers), after the
    // program itself has ended. The group is the one the program was started in.
    void killGroup() {
        if (group_ > 0) ::kill(-group_, SIGKILL);
    }

    // True while the program has not ended.
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            record(status);
            return false;
        }
        return true;
    }

    // Waits for the program to end on its own, polling up to `limit`; its status.
    std::optional<int> waitUpTo(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                int status = 0;
                waitpid(pid_, &status, 0);
                record(status);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

private:
    void record(int status) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    pid_t group_ = 0;
    std::optional<int> status_;
};

// Polls `condition` until it holds or `limit` passes.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
