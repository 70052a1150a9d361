#pragma once
#include <string>

namespace engine::test {

// Runs remote_config_server.py on 127.0.0.1 for as long as this lives. The server ends
// when its stdin closes, which happens here or, should the test die, with the test.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Whether it came up; when not, `Problem` says why.
    bool Running() const { return port_ != 0; }
    const std::string& Problem() const { return problem_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int pid_ = -1;
    int input_ = -1;
    int port_ = 0;
    std::string problem_;
};

}  // namespace engine::test
