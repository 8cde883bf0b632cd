// A PostgreSQL server of the test's own: a fresh cluster in a private folder, reached only
// through a Unix socket in that folder (no TCP port), run as an unprivileged user when the
// test runs as root, and stopped and removed when the object goes.
#pragma once

#include <libpq-fe.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"

inline constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

class PostgresInstance {
public:
    PostgresInstance() {
        char pattern[] = "/tmp/ranking-pg-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for PostgreSQL");
        root_ = pattern;
        const std::string data = root_ + "/data";
        std::filesystem::create_directory(data);
        if (geteuid() == 0) {
            const auto [uid, gid] = unprivilegedIds();
            if (chown(root_.c_str(), uid, gid) != 0 || chown(data.c_str(), uid, gid) != 0)
                throw std::runtime_error("cannot hand the folder to nobody");
        }
        chmod(data.c_str(), 0700);
        ChildProcess initdb({{std::string(kPostgresBin) + "/initdb", "-D", data, "-U", "postgres",
                              "--auth=trust", "--no-locale", "-E", "UTF8", "--no-sync"},
                             {},
                             root_ + "/initdb.log",
                             root_,
                             true});
        if (initdb.waitUpTo(std::chrono::seconds(120)) != 0)
            throw std::runtime_error("initdb failed; see " + root_ + "/initdb.log");
        start();
    }
    ~PostgresInstance() {
        if (server_) {
            resume();               // a test that stalled it may have failed half-way
            server_->kill(SIGINT);  // fast shutdown
        }
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    PostgresInstance(const PostgresInstance&) = delete;
    PostgresInstance& operator=(const PostgresInstance&) = delete;

    // Stops the server as a fast shutdown would (dropping every connection) and starts it
    // again on the same data and socket.
    void restart() {
        server_->kill(SIGINT);
        server_.reset();
        start();
    }

    // Stops every process of the server without ending them, as a hung machine would:
    // the postmaster and its children (each backend is a session of its own, so the
    // postmaster's process group does not reach them). resume() lets them go on.
    void stall() {
        stalled_ = {server_->pid()};
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // pid (name) state ppid ...: the name may hold spaces, so read after the ')'.
            std::istringstream rest(line.substr(line.rfind(')') + 1));
            char state = 0;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == server_->pid())
                stalled_.push_back(std::stoi(entry.path().filename().string()));
        }
        for (pid_t pid : stalled_) ::kill(pid, SIGSTOP);
    }
    void resume() {
        for (pid_t pid : stalled_) ::kill(pid, SIGCONT);
        stalled_.clear();
    }

    std::string conninfo(const std::string& database) const {
        return "host=" + root_ + " port=5432 user=postgres dbname=" + database;
    }

    // A new empty database; its connection string.
    std::string createDatabase() {
        const std::string name = "ranking_test_" + std::to_string(++databases_);
        PGconn* connection = PQconnectdb(conninfo("postgres").c_str());
        PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string error = PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
        if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + error);
        return conninfo(name);
    }

    // One instance for the whole test program, started when first asked for.
    static PostgresInstance& shared() {
        static PostgresInstance instance;
        return instance;
    }

private:
    void start() {
        const std::string data = root_ + "/data";
        // The test's cluster needs no crash safety of its own: the ranking server is what
        // the tests kill, never the database.
        server_ = std::make_unique<ChildProcess>(
            ChildOptions{{std::string(kPostgresBin) + "/postgres", "-D", data, "-k", root_, "-c",
                          "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=200"},
                         {},
                         root_ + "/postgres.log",
                         root_,
                         true});
        const bool ready = pollUntil(
            [this] {
                return server_->running() && PQping(conninfo("postgres").c_str()) == PQPING_OK;
            },
            std::chrono::seconds(60));
        if (!ready)
            throw std::runtime_error("PostgreSQL did not start; see " + root_ + "/postgres.log");
    }

    std::string root_;
    std::unique_ptr<ChildProcess> server_;
    std::vector<pid_t> stalled_;
    int databases_ = 0;
};
