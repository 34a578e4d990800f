/*
 * Runs web requests against an HTTP server inside the test process and checks what a caller sees:
 * status, headers, body, progress and errors. The fixture registers its handlers before the server
 * starts, and they answer on server threads while the test thread advances its requests by running
 * the frame hooks or by pumping until done. The mutex, the condition variable and the chunk
 * allowance let a test decide how much of the large body may leave the server. Teardown raises the
 * stop flag and wakes the waiting handlers before it shuts the server down.
 */
#include "engine/io/WebRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/FrameHooks.h"
#include "engine/io/Files.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace fern {
namespace {

// Six chunks of 1 MiB each make the large body 6,291,456 bytes long.
constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kChunks = 6;

// Computes the expected byte from its offset alone, so server and test need no shared buffer. The
// second term shifts the pattern by one letter every 4096 bytes: offset 0 gives 'a', offset 1
// gives 'h', and offset 4096 gives (28672 + 1) % 26 = 21, so 'v' instead of 'u'. A block that
// lands in the wrong place is thus likely to show.
char patternByte(std::size_t i) {
    return static_cast<char>('a' + (i * 7 + i / 4096) % 26);
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Answer", "yes");
            // Sends the request's own header back, so that a test can see what reached the server.
            res.set_header("X-Token-Seen", req.get_header_value("X-Token"));
            res.set_content("hello world", "text/plain");
        });
        server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        server_.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, req.get_header_value("Content-Type").c_str());
        });
        // Holds the answer back for up to 3000 times 10 ms, about 30 seconds, but looks at the
        // stop flag on each round so that teardown need not wait that long.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 3000 && !stopping_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Sends the body one chunk at a time, each only once the test has let it go, so that the client sees
        // the body grow over several frames whatever the machine's speed.
        server_.Get("/large", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kChunk * kChunks, "application/octet-stream",
                                     [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // The library calls this again with a growing offset
                                         // until the whole length is sent. At offset 1,048,576 the
                                         // index is 1, so the second chunk waits until two are
                                         // allowed.
                                         std::size_t index = offset / kChunk;
                                         {
                                             // The lock ends with this block, before the write, so
                                             // a slow client cannot block release().
                                             std::unique_lock lock(mutex_);
                                             released_.wait(lock,
                                                            [&] { return stopping_ || allowed_ > index; });
                                             // Returning false cancels the answer, which ends the
                                             // handler when the test is over before the body is.
                                             if (stopping_) return false;
                                         }
                                         // Goes no further than the end of the current chunk, even
                                         // if a call starts in the middle of one; otherwise bytes
                                         // not yet released would slip out.
                                         std::size_t n = std::min(length, (index + 1) * kChunk - offset);
                                         std::string data(n, '\0');
                                         for (std::size_t i = 0; i < n; ++i)
                                             data[i] = patternByte(offset + i);
                                         return sink.write(data.data(), data.size());
                                     });
        });
        // One request per connection: a connection left open in curl's cache would hold up stop() otherwise.
        server_.serve();
    }

    void TearDown() override {
        {
            // The flag is atomic for the slow handler, which reads it without the lock. It is
            // still set under the lock, so that a chunk handler cannot check it, miss the change
            // and then sleep through the notification.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.shutdown();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
    }

    // Sets the total number of chunks that may go out, not an increment: release(2) after
    // release(1) lets one more go.
    void release(std::size_t chunks) {
        {
            std::lock_guard lock(mutex_);
            allowed_ = chunks;
        }
        released_.notify_all();
    }

    std::size_t allowedChunks() {
        std::lock_guard lock(mutex_);
        return allowed_;
    }

    // The bound only keeps a broken build from hanging the suite; no test depends on how long a frame takes.
    static void runFramesUntilDone(const WebRequest& request) {
        // Gives up without failing the test, so callers have to check the outcome themselves.
        for (int frame = 0; frame < 30000 && !request.isDone(); ++frame) {
            FrameHooks::runAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    fern::test::LoopbackServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::size_t allowed_ = 0;
    std::atomic<bool> stopping_{false};
};

TEST_F(WebRequestTest, GetReturnsBodyStatusAndHeaders) {
    auto request = WebRequest::get(url("/hello"));
    request->setRequestHeader("X-Token", "abc 123");
    ASSERT_TRUE(request->send());
    // Sending only starts the transfer; the end is seen after frames have run.
    EXPECT_FALSE(request->isDone());
    runFramesUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->status(), 200);
    EXPECT_FALSE(request->isNetworkError());
    EXPECT_FALSE(request->isHttpError());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), "hello world");
    EXPECT_EQ(request->bytesReceived(), 11u);
    EXPECT_EQ(std::string(request->bytes().begin(), request->bytes().end()), "hello world");
    // The server wrote X-Answer, so finding it in lower case shows that header lookup ignores
    // case.
    EXPECT_EQ(request->responseHeader("x-answer").value_or(""), "yes");
    EXPECT_EQ(request->responseHeader("X-Token-Seen").value_or(""), "abc 123");
    EXPECT_FALSE(request->responseHeader("X-Absent").has_value());
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, HttpErrorKeepsTheAnswer) {
    auto request = WebRequest::get(url("/gone"));
    request->send();
    runFramesUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->status(), 404);
    EXPECT_TRUE(request->isHttpError());
    EXPECT_FALSE(request->isNetworkError());
    // An HTTP error still counts as an answer: the transfer itself worked, so the error text comes
    // from the status and the body stays readable.
    EXPECT_EQ(request->error(), "HTTP 404 Not Found");
    EXPECT_EQ(request->text(), "nothing here");
}

TEST_F(WebRequestTest, RedirectsAreFollowed) {
    auto request = WebRequest::get(url("/moved"));
    request->send();
    runFramesUntilDone(*request);
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "hello world");
    EXPECT_EQ(request->responseHeader("X-Answer").value_or(""), "yes");  // the final answer's headers only
    // Only the redirect carried a Location header, so its absence shows that the first answer's
    // headers were dropped.
    EXPECT_FALSE(request->responseHeader("Location").has_value());
}

TEST_F(WebRequestTest, PostSendsBodyAndContentType) {
    // The explicit length keeps the zero byte in the middle from ending the string. The 26 bytes
    // are 25 characters plus the literal's closing zero, so the body also ends in a zero byte.
    std::string body("line one\nline two\0binary\xff", 26);
    auto request = WebRequest::post(url("/echo"), body, "application/x-test");
    request->send();
    runFramesUntilDone(*request);
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), body);
    EXPECT_EQ(request->responseHeader("Content-Type").value_or(""), "application/x-test");

    // An empty body must still go out as a POST: /echo has no GET handler, so status 200 proves
    // the method was kept.
    auto empty = WebRequest::post(url("/echo"), "", "text/plain");
    empty->send();
    runFramesUntilDone(*empty);
    EXPECT_EQ(empty->status(), 200);
    EXPECT_EQ(empty->text(), "");
}

TEST_F(WebRequestTest, TimeoutEndsASlowRequest) {
    auto request = WebRequest::get(url("/slow"));
    // Far below the 30 seconds for which the handler can hold back, so the timeout is what ends
    // the request.
    request->setTimeout(0.3);
    request->send();
    runFramesUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_FALSE(request->isHttpError());
    EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, AnAnswerThatStopsComingEndsAfterTheStallTimeout) {
    auto request = WebRequest::get(url("/large"));
    request->setStallTimeout(1);
    request->send();
    release(1);  // and never more: the answer stops after its first chunk
    runFramesUntilDone(*request);
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
    // The chunk that did arrive stays counted after the failure, exactly 1,048,576 bytes.
    EXPECT_EQ(request->bytesReceived(), kChunk);
    // A stall has its own wording, which tells it apart from the overall timeout's "timed out".
    EXPECT_NE(request->error().find("too slow"), std::string::npos) << request->error();
}

TEST_F(WebRequestTest, LargeBodyGrowsAcrossFrames) {
    auto request = WebRequest::get(url("/large"));
    request->send();
    release(1);
    std::set<std::uint64_t> partialSizes;
    std::vector<float> partialProgress;
    for (int frame = 0; frame < 60000 && !request->isDone(); ++frame) {
        FrameHooks::runAll();
        std::uint64_t received = request->bytesReceived();
        // Leaves out the start and the finished state, so that the samples hold real intermediate
        // sizes only.
        if (received > 0 && received < kChunk * kChunks && !request->isDone()) {
            partialSizes.insert(received);
            partialProgress.push_back(request->downloadProgress());
        }
        std::size_t allowed = allowedChunks();
        // The next chunk is released only after the client has been seen holding all the earlier
        // ones: at 1,048,576 bytes with one chunk allowed, the second goes out. Client and server
        // thus move in step, and no intermediate size can be skipped.
        if (received == allowed * kChunk) release(allowed + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "");
    ASSERT_EQ(request->bytesReceived(), kChunk * kChunks);
    const std::string& body = request->text();
    // Mismatches are counted rather than checked one by one, so a damaged body gives one failure
    // and not millions.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < body.size(); ++i)
        wrong += body[i] != patternByte(i);
    EXPECT_EQ(wrong, 0u);
    // The stops after chunks one to five were each sampled before the next release, hence at least
    // five sizes. Chunks may also arrive in pieces, so there can be more.
    EXPECT_GE(partialSizes.size(), kChunks - 1);
    for (float p : partialProgress) {
        EXPECT_GT(p, 0.0f);
        EXPECT_LT(p, 1.0f);
    }
    // Progress may stand still between frames but must not run backwards.
    EXPECT_TRUE(std::is_sorted(partialProgress.begin(), partialProgress.end()));
}

TEST_F(WebRequestTest, DestroyingOrAbortingWhileRunningIsSafe) {
    bool called = false;
    {
        auto dropped = WebRequest::get(url("/slow"));
        dropped->setOnDone([&](WebRequest&) { called = true; });
        dropped->send();
        // A few frames let the transfer get going, so that the request is destroyed in the middle
        // of its work and not before it.
        for (int i = 0; i < 5; ++i)
            FrameHooks::runAll();
    }
    auto aborted = WebRequest::get(url("/slow"));
    aborted->setOnDone([&](WebRequest&) { called = true; });
    aborted->send();
    FrameHooks::runAll();
    aborted->abort();
    // Aborting takes effect at once, without another frame, and the done callback stays silent.
    EXPECT_TRUE(aborted->isDone());
    EXPECT_TRUE(aborted->isNetworkError());
    EXPECT_EQ(aborted->error(), "aborted");
    for (int i = 0; i < 5; ++i)
        FrameHooks::runAll();
    EXPECT_FALSE(called);

    // The shared transfer machinery goes on working, and a callback may drop its own request.
    std::string seen;
    auto next = WebRequest::get(url("/hello"));
    // The callback empties the owning pointer, so the loop below watches that pointer: asking the
    // request whether it is done would touch a destroyed object.
    WebRequest* raw = next.get();
    next->setOnDone([&](WebRequest& r) {
        // The text has to be copied before the reset, which destroys the request that r refers to.
        seen = r.text();
        next.reset();
    });
    raw->send();
    for (int frame = 0; frame < 30000 && next; ++frame) {
        FrameHooks::runAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(next);
    EXPECT_EQ(seen, "hello world");
}

TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
    // A bound socket that never listens: connecting to it is refused at once, and no one else can take it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, which lets the system choose a free port; this reads back
    // which one it took.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    auto request = WebRequest::get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    request->send();
    // The socket is closed only after the request has ended, so the port stays taken throughout.
    EXPECT_TRUE(WebRequest::pumpUntilDone(*request, 60));
    ::close(fd);
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_EQ(request->status(), 0);
    EXPECT_FALSE(request->error().empty());
    // Without any answer there is no share to report, and progress reads -1 instead of 0.
    EXPECT_FLOAT_EQ(request->downloadProgress(), -1.0f);
}

TEST_F(WebRequestTest, FileUrls) {
    test::TempDir dir;
    std::string content(300000, 'q');
    // The distinct ending makes a cut-off or repeated tail visible in the 300,003 bytes.
    content += "end";
    ASSERT_TRUE(writeFileAtomic(dir / "local file.txt", content));
    std::string base = "file://" + dir.path().string();

    // The file's name holds a space, so this finds it only if %20 is decoded.
    auto present = WebRequest::get(base + "/local%20file.txt");
    present->send();
    ASSERT_TRUE(WebRequest::pumpUntilDone(*present, 60));
    EXPECT_FALSE(present->isNetworkError()) << present->error();
    EXPECT_EQ(present->text(), content);
    EXPECT_EQ(present->error(), "");

    auto missing = WebRequest::get(base + "/missing.txt");
    missing->send();
    ASSERT_TRUE(WebRequest::pumpUntilDone(*missing, 60));
    EXPECT_TRUE(missing->isNetworkError());
    EXPECT_FALSE(missing->error().empty());
    EXPECT_EQ(missing->text(), "");
}

TEST_F(WebRequestTest, BadRequestsFailCleanly) {
    // Covers unsupported schemes, an unclosed bracket, text without a scheme and an empty string.
    // The result of send() is ignored on purpose of the loop: each target has to end as a network
    // error with a message, whether it fails at once or later.
    for (std::string target :
         {"ftp://127.0.0.1/file", "gopher://127.0.0.1/", "http://[::1", "not a url", ""}) {
        auto request = WebRequest::get(target);
        request->send();
        ASSERT_TRUE(WebRequest::pumpUntilDone(*request, 60)) << target;
        EXPECT_TRUE(request->isNetworkError()) << target;
        EXPECT_FALSE(request->error().empty()) << target;
    }
    auto badHeader = WebRequest::get(url("/hello"));
    // A line break inside a value would start a second header on the wire. The request is refused
    // in send() and is done without a single frame.
    badHeader->setRequestHeader("X-Evil", "a\r\nInjected: yes");
    EXPECT_FALSE(badHeader->send());
    EXPECT_TRUE(badHeader->isDone());
    EXPECT_TRUE(badHeader->isNetworkError());

    auto twice = WebRequest::get(url("/hello"));
    EXPECT_TRUE(twice->send());
    // The second call is refused but must not disturb the transfer already running, which still
    // delivers its body.
    EXPECT_FALSE(twice->send());
    EXPECT_TRUE(WebRequest::pumpUntilDone(*twice, 60));
    EXPECT_EQ(twice->text(), "hello world");
}

}  // namespace
}  // namespace fern
