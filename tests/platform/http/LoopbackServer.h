#pragma once
// A small HTTP server on 127.0.0.1 for the tests of web requests and of the API client, on
// threads of its own (two, so one slow handler holds up no other reply). Records every request;
// answers come from a handler; answers for a "held" target wait until the test releases them.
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
        Reply(int status = 200, std::string body = {}, std::string location = {})
            : status(status), body(std::move(body)), location(std::move(location)) {}
        int status;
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
    std::multimap<std::string, boost::asio::steady_timer*> waiting_;  // under mutex_

    std::vector<std::thread> threads_;
};

// The value of one field of an application/x-www-form-urlencoded body.
std::string FormField(const std::string& body, const std::string& name);
