#pragma once
// A small HTTP server on 127.0.0.1 for the web-request tests, on its own thread. Answers
// come from a handler; answers for a "held" target wait until the test releases them.
#include <boost/asio.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Received {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string location;  // for redirects
    };
    using Handler = std::function<Reply(const Received&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();

    std::string Url(const std::string& target) const;
    unsigned short Port() const { return port_; }

    void Hold(const std::string& target);
    void Release(const std::string& target);

    std::vector<Received> Requests() const;
    std::size_t CountReceived(const std::string& target) const;

private:
    boost::asio::awaitable<void> Accept();
    boost::asio::awaitable<void> Serve(boost::asio::ip::tcp::socket socket);

    Handler handler_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;

    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::set<std::string> held_;
    std::multimap<std::string, boost::asio::steady_timer*> waiting_;  // touched on the server thread

    std::thread thread_;
};
