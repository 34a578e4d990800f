/*
 * Exercises the development server over real loopback sockets, then the tool's command line. The
 * fixture builds a small resource folder before each server test and loads the resulting manifest,
 * whose hashed names tell the tests which URLs must exist. The servers run inside the test
 * process, except in one test that starts the built program as a child to check its printed
 * address and its answer to a signal. Requests go through an httplib client, and bodies are
 * compared with the files on disk. Where log lines are collected, a mutex guards the vector
 * because the server answers on threads of its own.
 */
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "FernpackTestSupport.h"
#include "ResourceServer.h"
#include "host/update/FilesConfig.h"

namespace fern::test {
namespace {

namespace fs = std::filesystem;
using host::Update_1_2::FilesConfig;

// GoogleTest makes a new fixture object for each test, so the build runs again every time and a
// test may plant links or upload files without preparing the folder for the next one.
class FernpackServeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use
        // `manifest` without a null check of their own.
        ASSERT_EQ(folder.build().code, 0);
        // This is the in-app copy of the manifest. It also lists files built with --net-only,
        // which is why maps/map1.bytes can be looked up in it although only the server folder
        // holds the file.
        manifest = FilesConfig::LoadFile(folder.out / "StreamingAssets/filesconfig_v102.bytes", true);
        ASSERT_NE(manifest, nullptr);
    }

    // Must stay declared before `folder`: members are initialised in declaration order, and the
    // constructor of `folder` writes its sources through this object.
    TempDir dir;
    ResourceFolder folder{dir};
    std::unique_ptr<FilesConfig> manifest;
};

TEST_F(FernpackServeTest, AnswersBothServersFromTheBuildsServerFolder) {
    tools::ResourceServer server;
    std::vector<std::string> lines;
    std::mutex linesMutex;
    std::string error;
    // Port 0 lets the system pick a free port, so the test depends on no fixed number; port() then
    // reports the one chosen.
    ASSERT_TRUE(server.start(
        folder.out / "server", 0, "res_v1.2/",
        [&](const std::string& line) {
            // The callback runs while requests are being answered, so it takes the same lock as
            // the checks at the end of the test.
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        },
        error))
        << error;
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());

    // The expected answer is update.json byte for byte. The query does not select another file:
    // the idle-connection test asks for /update without one and also gets 200.
    auto update = client.Get("/update?tag=linux_desktop_1.2.0&package=com.fernhost.demo&gameid=1");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->status, 200);
    EXPECT_EQ(update->body, readTextFile(folder.out / "server/update.json"));

    auto config = client.Get("/config?name=maintenance");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(config->body, readTextFile(folder.out / "server/config/maintenance.xml"));

    auto configs = client.Get("/res_v1.2/configs/" + manifest->HashBytesName());
    ASSERT_TRUE(configs);
    EXPECT_EQ(configs->status, 200);
    // Parsing the body and comparing the manifest hash proves that the download is a loadable
    // manifest and the same one that the in-app folder holds.
    auto served = FilesConfig::FromBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(configs->body.data()), configs->body.size()), true);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->hash, manifest->hash);

    // An asset is requested by its hashed file name and not by its path in the manifest. As this
    // one is net-only, the server folder is the only place a game could get it from.
    const FilesConfig::FileNode* map = manifest->getFileNode("maps/map1.bytes");
    ASSERT_NE(map, nullptr);
    auto asset = client.Get("/res_v1.2/assets/" + map->HashFileName());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->status, 200);
    EXPECT_EQ(asset->body, "map one");

    struct Refused {
        std::string path;
        int status;
    };
    // Built one by one: GCC 12 destroys temporaries of a braced array of such records twice.
    std::vector<Refused> refused;
    refused.push_back({"/res_v1.2/assets/missing.ab_0", 404});
    // The parent folder is tried as plain dots here and percent-encoded on the next line, because
    // a check made before decoding would see only the first form. Both must look like a missing
    // file.
    refused.push_back({"/res_v1.2/../update.json", 404});
    refused.push_back({"/res_v1.2/%2e%2e/update.json", 404});
    // The asset exists, but the request lacks the res_v1.2/ prefix given to start(), so nothing
    // may be found outside that prefix.
    refused.push_back({"/assets/" + map->HashFileName(), 404});
    refused.push_back({"/config?name=other", 404});
    // A well-formed name without a file is answered 404, as in the line above; a name that could
    // form a path is a bad request, 400.
    refused.push_back({"/config?name=../update", 400});
    for (const Refused& r : refused) {
        auto answer = client.Get(r.path);
        ASSERT_TRUE(answer) << r.path;
        EXPECT_EQ(answer->status, r.status) << r.path;
    }
    server.stop();
    // Read after stop(), and still under the lock the callback uses.
    std::lock_guard lock(linesMutex);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "begins with". The first line belongs to /update, the first request sent.
    EXPECT_EQ(lines.front().rfind("GET /update?tag=", 0), 0u) << lines.front();
    EXPECT_NE(lines.front().find("-> 200"), std::string::npos);
}

// A download cut off part-way asks for the rest: one range answers 206 with exactly those bytes, a range past
// the end 416 (so does a malformed one), and several ranges the whole file.
TEST_F(FernpackServeTest, AnswersSingleByteRanges) {
    tools::ResourceServer server;
    std::string error;
    ASSERT_TRUE(server.start(folder.out / "server", 0, "res_v1.2/", nullptr, error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    const FilesConfig::FileNode* map = manifest->getFileNode("maps/map1.bytes");
    ASSERT_NE(map, nullptr);
    const std::string path = "/res_v1.2/assets/" + map->HashFileName();  // "map one"
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    std::vector<Case> cases;
    // The file holds 7 bytes, numbered 0 to 6: "map" is 0-2, the space is 3 and "one" is 4-6. An
    // open range from 4 therefore yields "one" and the header "bytes 4-6/7".
    cases.push_back({"bytes=4-", 206, "one", "bytes 4-6/7"});
    cases.push_back({"bytes=0-2", 206, "map", "bytes 0-2/7"});
    // An end beyond the file is cut to the last byte: 2-100 becomes 2-6, five bytes.
    cases.push_back({"bytes=2-100", 206, "p one", "bytes 2-6/7"});
    // Without a first number the range counts from the end, so the last three bytes are 4-6 again.
    cases.push_back({"bytes=-3", 206, "one", "bytes 4-6/7"});
    // The first byte asked for equals the length, one past the last index 6. Nothing can be sent,
    // and the header reports just the total size.
    cases.push_back({"bytes=7-", 416, "", "bytes */7"});
    cases.push_back({"bytes=0-1,4-5", 200, "map one", ""});
    // Malformed ranges are refused by the HTTP layer before any file is looked at.
    cases.push_back({"bytes=5-2", 416, "", ""});
    cases.push_back({"items=0-1", 416, "", ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        auto answer = client.Get(path, {{"Range", c.range}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->body, c.body);
        // get_header_value gives an empty string for an absent header, so an empty expectation
        // also checks that no Content-Range was sent.
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange);
    }
}

TEST_F(FernpackServeTest, StartFailsForAMissingFolderOrATakenPort) {
    tools::ResourceServer first;
    std::string error;
    EXPECT_FALSE(first.start(dir / "nowhere", 0, "", nullptr, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos);
    // The same object starts after its failed attempt above, so a failed start must leave it
    // usable.
    ASSERT_TRUE(first.start(folder.out / "server", 0, "", nullptr, error)) << error;
    tools::ResourceServer second;
    // `first` is still running and holds the port, so binding it a second time has to fail.
    EXPECT_FALSE(second.start(folder.out / "server", first.port(), "", nullptr, error));
    EXPECT_NE(error.find("cannot bind"), std::string::npos);
}

// The error reporter's batches and native crash files are stored under the folder, one file per upload
// (two of the same name both kept), with one line each; names that are not plain file names are refused,
// and the stored uploads are not served back.
TEST_F(FernpackServeTest, StoresCrashLogUploadsWithOneLineEach) {
    tools::ResourceServer server;
    std::vector<std::string> lines;
    std::mutex linesMutex;
    std::string error;
    const fs::path root = folder.out / "server";
    ASSERT_TRUE(server.start(root, 0, "res_v1.2/",
                             [&](const std::string& line) {
                                 std::lock_guard lock(linesMutex);
                                 lines.push_back(line);
                             },
                             error))
        << error;
    httplib::Client client("127.0.0.1", server.port());
    // The explicit length is needed because the text contains zero bytes, at which a plain C
    // string would end: 29 bytes for the first message and 30 for the second, 59 in all. The
    // literal is split after the first \0 because a digit following directly would be read as part
    // of the octal escape.
    const std::string batch("1766630000 [lua|ERROR]:first\0" "1766630001 [lua|ERROR]:second\0", 59);
    // The first two uploads share a file name to show that both are kept. The binary body splits
    // its literal after \x7f, since the E that follows is a hexadecimal digit and would join the
    // escape. The last two must be refused, one for a name that decodes to ../../escape.log and
    // one for having no name.
    const struct {
        const char* target;
        std::string body;
        int status;
    } uploads[] = {
        {"/logservice.php?file=1766630001.log&device_id=abc&platform=linux", batch, 200},
        {"/logservice.php?file=1766630001.log&device_id=abc", batch, 200},
        {"/crashreport.php?file=native_1.crash&device_id=abc", std::string("\x7f" "ELF crash", 10), 200},
        {"/logservice.php?file=..%2F..%2Fescape.log", batch, 400},
        {"/crashreport.php?device_id=abc", "no name", 400},
    };
    for (const auto& upload : uploads) {
        auto answer = client.Post(upload.target, upload.body, "application/octet-stream");
        ASSERT_TRUE(answer) << upload.target;
        EXPECT_EQ(answer->status, upload.status) << upload.target;
    }
    const fs::path stored = root / "crash-logs";
    // Numbers count stored uploads across both kinds, so the crash file gets 00003 and not 00001.
    EXPECT_EQ(readTextFile(stored / "00001_1766630001.log"), batch);
    EXPECT_EQ(readTextFile(stored / "00002_1766630001.log"), batch);
    EXPECT_EQ(readTextFile(stored / "00003_native_1.crash"), uploads[2].body);
    // Three of the five uploads were accepted, and a refused one must leave no file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(stored), fs::directory_iterator()), 3);
    // This is where ../../escape.log would lead when taken from the crash-logs folder.
    EXPECT_FALSE(fs::exists(folder.out / "escape.log"));
    auto servedBack = client.Get("/res_v1.2/crash-logs/00003_native_1.crash");
    ASSERT_TRUE(servedBack);
    EXPECT_EQ(servedBack->status, 404);
    server.stop();

    std::lock_guard lock(linesMutex);
    // Five uploads and the one GET give six lines. They are in request order because the client
    // waits for each answer before it sends the next request.
    ASSERT_EQ(lines.size(), 6u);
    // The entry count comes from the zero bytes that end the two messages; the line for a crash
    // file carries no such count.
    EXPECT_EQ(lines[0], "crash log: error batch 1766630001.log, 59 bytes, 2 entries -> crash-logs/00001_1766630001.log");
    EXPECT_EQ(lines[2], "crash log: crash file native_1.crash, 10 bytes -> crash-logs/00003_native_1.crash");
    EXPECT_EQ(lines[3].rfind("crash log refused: error batch \"../../escape.log\"", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("crash log refused: crash file \"\"", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("GET /res_v1.2/crash-logs/", 0), 0u) << lines[5];
}

// Links planted under the served folder: one leading out of it is refused like a missing file, one that stays
// inside is served.
TEST_F(FernpackServeTest, SymbolicLinksOutOfTheFolderAreNotServed) {
    const fs::path assets = folder.out / "server/assets";
    const fs::path secret = dir / "secret.txt";
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the server can be asked for it.
        std::ofstream(secret) << "not for the server";
    }
    fs::create_symlink(secret, assets / "outside.ab_0");
    // This links to the whole temporary folder, so assets/up/secret.txt is an ordinary file
    // reached through a linked directory. A check of the last path component alone would miss it.
    fs::create_directory_symlink(dir / "", assets / "up");
    const FilesConfig::FileNode* map = manifest->getFileNode("maps/map1.bytes");
    ASSERT_NE(map, nullptr);
    fs::create_symlink(assets / map->HashFileName(), assets / "inside.ab_0");

    tools::ResourceServer server;
    std::string error;
    ASSERT_TRUE(server.start(folder.out / "server", 0, "res_v1.2/", nullptr, error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    struct Case {
        std::string path;
        int status;
    };
    std::vector<Case> cases;
    cases.push_back({"/res_v1.2/assets/outside.ab_0", 404});
    cases.push_back({"/res_v1.2/assets/up/secret.txt", 404});
    cases.push_back({"/res_v1.2/assets/inside.ab_0", 200});
    for (const Case& c : cases) {
        auto answer = client.Get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
        // Checked for refused and served paths alike, so that an error answer cannot carry the
        // file's text either.
        EXPECT_EQ(answer->body.find("not for the server"), std::string::npos) << c.path;
    }
}

// Connections that never send a request hold no thread a real request needs, and are closed by the server
// after its read time-out.
TEST_F(FernpackServeTest, IdleConnectionsDoNotStarveRequests) {
    tools::ResourceServer server;
    std::string error;
    ASSERT_TRUE(server.start(folder.out / "server", 0, "res_v1.2/", nullptr, error)) << error;
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        idle.push_back(fd);
        // One at a time, as idle clients come: a burst would only test the system's short accept backlog.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    httplib::Client client("127.0.0.1", server.port());
    // The short time-outs turn a request that is stuck behind the idle connections into a test
    // failure instead of a late success.
    client.set_read_timeout(std::chrono::seconds(1));
    client.set_connection_timeout(std::chrono::seconds(1));
    auto answer = client.Get("/update");
    ASSERT_TRUE(answer) << "a request behind 40 idle connections got no answer: " << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);

    // The server closes an idle connection on its own: the client end reads the end of the stream.
    pollfd first{idle.front(), POLLIN, 0};
    // Waits up to ten seconds for the oldest idle connection to become readable; poll would return
    // 0 if the server left it open for that long.
    ASSERT_EQ(poll(&first, 1, 10000), 1);
    char byte = 0;
    // A read of 0 is an orderly close and -1 a reset. Either is accepted, as the server owes this
    // connection no data.
    EXPECT_LE(read(idle.front(), &byte, 1), 0);
    for (int fd : idle)
        close(fd);
}

// The real program: prints its address first, answers a GET, and ends cleanly on SIGTERM.
TEST_F(FernpackServeTest, ProgramPrintsItsPortServesAndStopsOnSignal) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string program = std::string(FERN_BINARY_DIR) + "/fernpack";
    const std::string folderArg = (folder.out / "server").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's standard output becomes the pipe. Both original descriptors can then be
        // closed, since the duplicate keeps the write end open.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(program.c_str(), program.c_str(), "serve", folderArg.c_str(), "--port", "0", nullptr);
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, and 127 cannot be mistaken for the expected status 0.
        _exit(127);
    }
    // The parent must give up its own write end, or fgets below would wait for ever instead of
    // seeing the end of the stream if the child died without printing.
    close(pipeEnds[1]);
    FILE* output = fdopen(pipeEnds[0], "r");
    ASSERT_NE(output, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, output), nullptr) << "the program printed nothing";
    std::string address(line);
    const std::string prefix = "http://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    // stoi stops at the first character that is not a digit, so the slash and line break after the
    // port do no harm.
    int port = std::stoi(address.substr(prefix.size()));
    EXPECT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    auto answer = client.Get("/res_v1.2/configs/" + manifest->HashBytesName());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body.size(),
              fileBytes(folder.out / "server/configs" / manifest->HashBytesName()).size());

    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The pipe stays open until the child has ended, because the child logs its requests to it and
    // a write to a pipe without a reader would raise SIGPIPE.
    fclose(output);
    // True only for a normal exit. A child killed by SIGTERM itself would fail here, so this
    // checks that the signal was taken by serve() and turned into a return.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FernpackCommandTest, HelpUsageAndUnknownCommands) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* text;  // expected on stdout for 0, on stderr otherwise
    };
    // Help is asked for without the arguments the command needs, so it must be handled before they
    // are counted. The usage errors must likewise come before any file is touched: "dir" need not
    // exist for port 70000 to be refused.
    const Case cases[] = {
        {{"--help"}, 0, "commands:"},
        {{"help"}, 0, "encrypt-lua SRC DST"},
        {{"build", "--help"}, 0, "--net-only NAME"},
        {{"serve", "--help"}, 0, "--port 0"},
        {{"inspect", "--help"}, 0, "usage: fernpack inspect"},
        {{}, 2, "no command given"},
        {{"pack"}, 2, "unknown command 'pack'"},
        {{"serve"}, 2, "serve takes one DIR"},
        {{"serve", "dir", "--port", "70000"}, 2, "--port takes a number"},
        {{"serve", "dir", "--port"}, 2, "--port needs a value"},
        {{"language", "only-one"}, 2, "language takes a table file"},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.code, c.code) << c.text;
        const std::string& where = c.code == 0 ? run.out : run.err;
        EXPECT_NE(where.find(c.text), std::string::npos) << where;
    }
}

}  // namespace
}  // namespace fern::test
