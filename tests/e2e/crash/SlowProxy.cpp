// A loopback proxy that hands resource downloads out slowly, so that a killed host is often caught mid-file.
//
//   fern_e2e_slow_proxy UPSTREAM_PORT
// Prints its own address as the first line, then forwards every GET to 127.0.0.1:UPSTREAM_PORT (with its Range
// header, and the answer's Content-Range); bodies of paths below "assets/" go out in 64 KiB pieces with a pause
// between them.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr auto kPause = std::chrono::milliseconds(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fern_e2e_slow_proxy UPSTREAM_PORT\n";
        return 2;
    }
    const int upstream = std::atoi(argv[1]);
    httplib::Server server;
    server.Get(".*", [upstream](const httplib::Request& req, httplib::Response& res) {
        // The upstream answers the range; the library would otherwise cut the forwarded body again.
        const_cast<httplib::Request&>(req).ranges.clear();
        httplib::Client client("127.0.0.1", upstream);
        client.set_read_timeout(10, 0);
        httplib::Headers headers;
        if (req.has_header("Range")) headers.emplace("Range", req.get_header_value("Range"));
        auto answer = client.Get(req.target, headers);
        if (!answer) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        if (answer->has_header("Content-Range")) res.set_header("Content-Range", answer->get_header_value("Content-Range"));
        auto body = std::make_shared<std::string>(std::move(answer->body));
        const bool slow = req.path.find("/assets/") != std::string::npos;
        res.set_content_provider(
            body->size(), "application/octet-stream",
            [body, slow](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::size_t piece = std::min(length, kPiece);
                if (!sink.write(body->data() + offset, piece)) return false;
                if (slow) std::this_thread::sleep_for(kPause);
                return true;
            });
    });
    int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "fern_e2e_slow_proxy: cannot listen on the loopback interface\n";
        return 1;
    }
    std::cout << "http://127.0.0.1:" << port << "/" << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
