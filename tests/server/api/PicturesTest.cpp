// The server's pictures over plain HTTP on loopback: the right bytes and type, nothing else.
#include "ApiFixture.h"

#include "server/data/CatalogueSet.h"

#include <boost/asio.hpp>

namespace {

// Talks to the server over a bare socket, so a target such as "/pictures/../news.json" goes out
// exactly as written. A client library might tidy the path first, and the traversal cases would
// then test nothing.
class Pictures : public ApiFixture {
protected:
    // One raw request; the whole answer, headers and body.
    std::string Ask(const std::string& requestLine) {
        const std::string url = Url("");
        const auto colon = url.find(':', 7);
        const std::string port = url.substr(colon + 1, url.find('/', colon) - colon - 1);
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        boost::asio::connect(socket, boost::asio::ip::tcp::resolver(io).resolve("127.0.0.1", port));
        // "Connection: close" makes the server end the connection after its answer. The read loop
        // below stops only on an error, and the end of the stream is the one it waits for.
        const std::string request = requestLine + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
        boost::asio::write(socket, boost::asio::buffer(request));
        std::string answer;
        boost::system::error_code ec;
        char chunk[8192];
        for (;;) {
            const std::size_t n = socket.read_some(boost::asio::buffer(chunk), ec);
            answer.append(chunk, n);
            if (ec) break;
        }
        return answer;
    }
    static std::string Body(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }
};

TEST_F(Pictures, AServedPictureComesWithItsTypeAndAnythingElseIsRefused) {
    StartServer();
    const auto catalogues = finshot::server::CatalogueSet::Load(finshot::server::CatalogueSet::DefaultDir());
    const auto* avatar = catalogues->Pictures().Find("/pictures/avatars/camap.png");
    ASSERT_NE(avatar, nullptr);
    const std::string answer = Ask("GET /pictures/avatars/camap.png");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 40);
    EXPECT_NE(answer.find("Content-Type: image/png\r\n"), std::string::npos);
    // The picture must arrive byte for byte as the catalogue holds it in memory.
    EXPECT_EQ(Body(answer), avatar->bytes);

    // A missing name, parent steps written plainly and percent-encoded, a climb out of a
    // subfolder, and the bare folder all get the same 404.
    for (const char* bad : {"GET /pictures/avatars/nothing.png", "GET /pictures/../news.json", "GET /pictures/%2e%2e/news.json",
                            "GET /pictures/avatars/../../news.json", "GET /pictures/"})
        EXPECT_TRUE(Ask(bad).starts_with("HTTP/1.1 404")) << bad;
    // The path exists here, so only the method can be the reason for the refusal.
    EXPECT_TRUE(Ask("POST /pictures/avatars/camap.png").starts_with("HTTP/1.1 405"));
}

}  // namespace
