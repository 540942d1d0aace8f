#pragma once
// A tiny HTTP server on loopback for the API client tests: records every request and
// answers through a handler, on threads of its own (two, so one slow reply holds up no other).
#include <boost/asio.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpPeer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit HttpPeer(Handler handler);
    ~HttpPeer();

    unsigned short port() const { return port_; }
    std::string Url(const std::string& target) const;
    std::vector<Request> Requests() const;

private:
    boost::asio::awaitable<void> Accept();
    boost::asio::awaitable<void> Serve(boost::asio::ip::tcp::socket socket);

    Handler handler_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<std::thread> threads_;
};

// The value of one field of an application/x-www-form-urlencoded body.
std::string FormField(const std::string& body, const std::string& name);
