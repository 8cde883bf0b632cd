// nginx as a reverse proxy the test starts itself: one process (no master, no daemon) that
// balances over the given loopback ports, with its configuration, pid file, logs and
// temporary files in the test's folder, listening on a free loopback port. Ended by its own
// pid when the object goes.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "ranking_services.h"

class NginxProxy {
public:
    // `locationLines` go into the proxied location (headers for the servers, for example).
    NginxProxy(const std::string& folder, const std::vector<int>& upstreamPorts,
               const std::string& locationLines = "")
        : folder_(folder) {
        std::filesystem::create_directories(folder_ + "/temp");
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt)
            start(upstreamPorts, locationLines);
        if (port_ == 0) throw std::runtime_error("nginx did not start:\n" + log());
    }

    int port() const { return port_; }
    std::string log() const {
        return readFile(folder_ + "/nginx.out") + readFile(folder_ + "/error.log");
    }

private:
    void start(const std::vector<int>& upstreamPorts, const std::string& locationLines) {
        const int port = freeLoopbackPort();
        const std::string temp = folder_ + "/temp";
        std::string upstreams;
        for (int upstream : upstreamPorts)
            upstreams += "        server 127.0.0.1:" + std::to_string(upstream) + ";\n";
        std::ofstream(folder_ + "/nginx.conf")
            << "daemon off;\n"
            << "master_process off;\n"
            << "pid " << folder_ << "/nginx.pid;\n"
            << "error_log " << folder_ << "/error.log warn;\n"
            << "events { worker_connections 256; }\n"
            << "http {\n"
            << "    access_log off;\n"
            << "    client_body_temp_path " << temp << "/body;\n"
            << "    proxy_temp_path " << temp << "/proxy;\n"
            << "    fastcgi_temp_path " << temp << "/fastcgi;\n"
            << "    uwsgi_temp_path " << temp << "/uwsgi;\n"
            << "    scgi_temp_path " << temp << "/scgi;\n"
            << "    client_max_body_size 256k;\n"
            << "    upstream ranking {\n"
            << upstreams << "    }\n"
            << "    server {\n"
            << "        listen 127.0.0.1:" << port << ";\n"
            << "        location / {\n"
            << "            proxy_pass http://ranking;\n"
            // A record sent with GET is not idempotent: never send it to a second server.
            << "            proxy_next_upstream off;\n"
            << locationLines << "        }\n"
            << "    }\n"
            << "}\n";
        process_ = std::make_unique<ChildProcess>(
            ChildOptions{{"/usr/sbin/nginx", "-p", folder_, "-e", folder_ + "/error.log", "-c",
                          folder_ + "/nginx.conf"},
                         {},
                         folder_ + "/nginx.out",
                         folder_,
                         false});
        if (answersOnPort(*process_, port)) port_ = port;
    }

    std::string folder_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};
