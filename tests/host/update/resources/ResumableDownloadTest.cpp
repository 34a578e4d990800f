// Downloads cut off part-way continue from the bytes already in the partial file beside the target, with an
// HTTP range request, against servers that cut connections, forget ranges or hand out other bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "host/update/ResourceDownload.h"

namespace fern::host::test {
namespace {

using Answer = fern::test::MisbehavingServer::Answer;

class ResumableDownloadTest : public ResourceTest {
protected:
    // One node at position 2 of `size` seeded bytes, published with range support as set.
    std::string publishPack(std::size_t size, bool ranges, const std::string& fileName = "pack.ab") {
        std::mt19937 random(static_cast<unsigned>(fileName.size()));
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        config = makeConfig();
        node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = fileName;
        node->hash = UGFileUtil::MD5EncryptString(bytes, false);
        node->size = static_cast<std::int64_t>(size);
        node->position = 2;
        EXPECT_TRUE(config->addFile(node));
        server.raw().set(path(), answerOf(bytes, ranges));
        return bytes;
    }
    static Answer answerOf(const std::string& bytes, bool ranges, std::int64_t cutAfter = -1,
                           bool rangesUnder200 = false) {
        Answer a;
        a.body = bytes;
        a.ranges = ranges;
        a.rangesUnder200 = rangesUnder200;
        a.cutAfter = cutAfter;
        return a;
    }
    std::string path() const { return "/assets/" + node->HashFileName(); }
    std::filesystem::path partial() const { return Game::partialDownloadPath(writable() / node->fileName); }
    std::vector<std::string> rangesAsked() { return server.raw().rangesAsked(path()); }
    bool finished() { return manager->m_dlState == 200 && !manager->m_dlComplate; }
    void runToTheEnd() {
        manager->SetFilesConfig(config);
        manager->StartDLNetResource(listener(), 0);
        ASSERT_TRUE(stepUntil([&] { return finished(); }));
    }

    std::shared_ptr<FilesConfig> config;
    FilesConfig::NodePtr node;
};

TEST_F(ResumableDownloadTest, ConnectionsCutAtRandomPointsEachContinueWhereTheLastStopped) {
    const std::string bytes = publishPack(48 * 1024, true);
    // Seeded cuts: each answer stops somewhere inside what is still missing.
    std::mt19937 random(2024);
    std::vector<std::uint64_t> stops;
    std::uint64_t have = 0;
    for (int i = 0; i < 6; ++i) {
        const std::uint64_t missing = bytes.size() - have;
        const std::uint64_t cut = 1 + random() % (missing - 1);
        server.raw().setFor(path(), answerOf(bytes, true, static_cast<std::int64_t>(cut)));
        have += cut;
        stops.push_back(have);
    }
    runToTheEnd();

    EXPECT_TRUE(readTextFile(writable() / "pack.ab").value_or("") == bytes);
    EXPECT_FALSE(std::filesystem::exists(partial()));
    std::vector<std::string> expected{""};
    for (std::uint64_t stop : stops)
        expected.push_back("bytes=" + std::to_string(stop) + "-");
    EXPECT_EQ(rangesAsked(), expected);
    // No byte came twice.
    EXPECT_EQ(server.raw().bytesSent(), bytes.size());
    EXPECT_EQ(countLog("DownloadAB:dl failed:pack.ab"), 6);
}

TEST_F(ResumableDownloadTest, APartialFileSurvivesARestartAndTheNextRunContinuesIt) {
    const std::string bytes = publishPack(20000, true);
    server.raw().setFor(path(), answerOf(bytes, true, 7000));
    manager->SetFilesConfig(config);
    manager->StartDLNetResource(listener(), 60);
    ASSERT_TRUE(stepUntil([&] { return calls().size() >= 2; }));
    // The process ends during the wait: the game manager's object goes, the next start is a fresh manager.
    manager->sceneObject()->world().destroyImmediate(manager->sceneObject());
    engine->step(1.0 / 30);
    ASSERT_EQ(std::filesystem::file_size(partial()), 7000u);

    manager = SceneObject::create("GameManager")->addComponent<RM>();
    node->position = 2;
    runToTheEnd();
    EXPECT_TRUE(readTextFile(writable() / "pack.ab").value_or("") == bytes);
    EXPECT_EQ(rangesAsked(), (std::vector<std::string>{"", "bytes=7000-"}));
    EXPECT_EQ(server.raw().bytesSent(), bytes.size());
}

TEST_F(ResumableDownloadTest, ServersWithoutRangesOrWithOtherBytesGetAWholeDownload) {
    struct Case {
        const char* name;
        bool ranges;
        std::string partial;  // "" keeps what the cut left
        std::vector<std::string> asked;
        bool rangesUnder200 = false;
    };
    const std::string tag = "bytes=5000-";
    int n = 0;
    const Case cases[] = {
        // The server ignores the range and answers 200 with the whole file: it is taken from its first byte.
        {"no range support", false, "", {"", tag}},
        // The partial file does not hold the file's bytes: the check after the resumed transfer fails, and
        // one
        // whole download follows at once.
        {"damaged partial file", true, std::string(5000, 'z'), {"", tag, ""}},
        // More bytes than the file has can never be its start: no range is asked.
        {"partial longer than the file", true, std::string(30000, 'z'), {"", ""}},
        // A broken proxy hands out the rest under status 200: refused at its first bytes, the file comes whole.
        {"a part under status 200", true, "", {"", tag, ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileWrite::waitAll();
        std::filesystem::remove_all(writable());
        std::filesystem::create_directories(writable());
        lua.doString("calls = {}");
        const std::string bytes = publishPack(20000, c.ranges, "pack" + std::to_string(++n) + ".ab");
        Answer answer = answerOf(bytes, c.ranges, -1, c.rangesUnder200);
        if (c.rangesUnder200) server.raw().set(path(), answer);
        server.raw().setFor(path(), answerOf(bytes, c.ranges, 5000));
        manager->SetFilesConfig(config);
        manager->StartDLNetResource(listener(), 0);
        ASSERT_TRUE(stepUntil([&] { return calls().size() >= 2; }));
        ASSERT_EQ(std::filesystem::file_size(partial()), 5000u);
        if (!c.partial.empty()) {
            ASSERT_TRUE(writeFileAtomic(partial(), c.partial));
        }
        ASSERT_TRUE(stepUntil([&] { return finished(); }));
        EXPECT_TRUE(readTextFile(writable() / node->fileName).value_or("") == bytes);
        EXPECT_FALSE(std::filesystem::exists(partial()));
        EXPECT_EQ(rangesAsked(), c.asked);
    }
}

}  // namespace
}  // namespace fern::host::test
