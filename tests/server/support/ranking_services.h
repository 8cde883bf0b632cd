// The ranking script behind each front door, started by the test on a free loopback port:
// the embedded server (ranking-server) or the CGI program under lighttpd. Both are ended by
// their own pid when the object goes.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "child_process.h"
#include "store_backends.h"

enum class FrontDoor { Embedded, Cgi };

struct ServiceKind {
    FrontDoor frontDoor;
    Backend backend;
};

inline std::string serviceName(const testing::TestParamInfo<ServiceKind>& info) {
    return std::string(info.param.frontDoor == FrontDoor::Embedded ? "Embedded" : "Cgi") +
           (info.param.backend == Backend::Sqlite ? "Sqlite" : "Postgres");
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A port that was free a moment ago (the kernel's choice for port 0 on loopback).
inline int freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// Polls until the web server just started answers the script's address on `port`; false if
// it ended first or did not answer within 30 s.
inline bool answersOnPort(ChildProcess& process, int port) {
    const bool answering = pollUntil(
        [&] {
            if (!process.running()) return true;
            httplib::Client probe("127.0.0.1", port);
            probe.set_connection_timeout(1);
            return static_cast<bool>(probe.Get("/ranking/mof_ranking.cgi"));
        },
        std::chrono::seconds(30));
    return answering && process.running();
}

class RankingService {
public:
    // Starts the front door on the store; `rateLimit` records a minute per address (0: none).
    // `serverArguments` are added to the embedded server's command line, `cgiEnvironment` to
    // the CGI program's environment.
    RankingService(FrontDoor frontDoor, const ranking::StoreLocation& location, int rateLimit,
                   const std::string& folder, std::vector<std::string> serverArguments = {},
                   std::vector<std::pair<std::string, std::string>> cgiEnvironment = {})
        : folder_(folder),
          serverArguments_(std::move(serverArguments)),
          cgiEnvironment_(std::move(cgiEnvironment)) {
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            if (frontDoor == FrontDoor::Embedded)
                startEmbedded(location, rateLimit);
            else
                startLighttpd(location, rateLimit);
        }
        if (port_ == 0) throw std::runtime_error("the ranking service did not start:\n" + log());
    }

    // The embedded server again on the same store, after the first one was killed.
    void restartEmbedded(const ranking::StoreLocation& location, int rateLimit) {
        process_.reset();
        port_ = 0;
        startEmbedded(location, rateLimit);
        if (port_ == 0) throw std::runtime_error("the server did not restart:\n" + log());
    }

    int port() const { return port_; }
    ChildProcess& process() { return *process_; }
    std::string log() const { return readFile(folder_ + "/service.log"); }

    // A client that sends targets exactly as given.
    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
        c->set_url_encode(false);
        c->set_connection_timeout(10);
        c->set_read_timeout(30);
        return c;
    }

private:
    void startEmbedded(const ranking::StoreLocation& location, int rateLimit) {
        std::vector<std::string> arguments = {
            RANKING_SERVER_PATH,       "--host",    "127.0.0.1", "--port", "0", "--rate-limit",
            std::to_string(rateLimit), "--threads", "4"};
        if (location.postgresConninfo.empty()) {
            arguments.insert(arguments.end(), {"--db", location.sqlitePath});
        } else {
            arguments.insert(arguments.end(), {"--postgres", location.postgresConninfo});
        }
        arguments.insert(arguments.end(), serverArguments_.begin(), serverArguments_.end());
        std::filesystem::remove(folder_ + "/service.log");
        process_ = std::make_unique<ChildProcess>(
            ChildOptions{arguments, {}, folder_ + "/service.log", folder_, false});
        const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
        std::smatch match;
        std::string text;
        pollUntil(
            [&] {
                text = log();
                return std::regex_search(text, match, listening) || !process_->running();
            },
            std::chrono::seconds(30));
        if (std::regex_search(text, match, listening)) port_ = std::stoi(match[1]);
    }

    void startLighttpd(const ranking::StoreLocation& location, int rateLimit) {
        const int port = freeLoopbackPort();
        const std::string documents = folder_ + "/www";
        std::filesystem::create_directories(documents);
        std::string store = location.postgresConninfo.empty()
                                ? "\"RANKING_DB\" => \"" + location.sqlitePath + "\""
                                : "\"RANKING_POSTGRES\" => \"" + location.postgresConninfo + "\"";
        for (const auto& [name, value] : cgiEnvironment_)
            store += ", \"" + name + "\" => \"" + value + "\"";
        std::ofstream(folder_ + "/lighttpd.conf")
            << "server.document-root = \"" << documents << "\"\n"
            << "server.bind = \"127.0.0.1\"\n"
            << "server.port = " << port << "\n"
            << "server.errorlog = \"" << folder_ << "/lighttpd-error.log\"\n"
            << "server.modules = (\"mod_alias\", \"mod_setenv\", \"mod_cgi\")\n"
            << "alias.url = (\"/ranking/mof_ranking.cgi\" => \"" << RANKING_CGI_PATH << "\")\n"
            << "$HTTP[\"url\"] == \"/ranking/mof_ranking.cgi\" { cgi.assign = (\"\" => \"\") }\n"
            << "server.http-parseopts = (\"url-normalize\" => \"disable\")\n"
            << "setenv.add-environment = (" << store << ", \"RANKING_RATE_LIMIT\" => \""
            << rateLimit << "\")\n";
        process_ = std::make_unique<ChildProcess>(
            ChildOptions{{"/usr/sbin/lighttpd", "-D", "-f", folder_ + "/lighttpd.conf"},
                         {},
                         folder_ + "/service.log",
                         folder_,
                         false});
        if (answersOnPort(*process_, port)) port_ = port;
    }

    std::string folder_;
    std::vector<std::string> serverArguments_;
    std::vector<std::pair<std::string, std::string>> cgiEnvironment_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};
