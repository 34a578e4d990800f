// The background download against a server that answers what no honest server would: far more bytes than
// the manifest allows, or a byte at a time. Each such answer is a failed file, retried after the delay, and
// nothing of it is stored or kept in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ResourceTestSupport.h"

namespace fern::host::test {
namespace {

using Answer = fern::test::MisbehavingServer::Answer;

Answer flood(std::uint64_t bytes) {
    Answer a;
    a.floodBytes = bytes;
    return a;
}
Answer body(std::string text) {
    Answer a;
    a.body = std::move(text);
    return a;
}
Answer trickle(int ms) {
    Answer a;
    a.trickleMs = ms;
    return a;
}

class HostileServerDownloadTest : public ResourceTest {
protected:
    bool finished() { return manager->m_dlState == 200 && !manager->m_dlComplate; }
    // Names in the writable folder (temporary files included).
    std::vector<std::string> writableNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(writable()))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(HostileServerDownloadTest, HostileAnswersFailTheFileWhichIsStoredOnTheRetry) {
    struct Case {
        const char* name;
        Answer answer;
        Settings::Values settings;
        const char* logged;
    };
    // 1.5 GB of filler made as it is sent: the transfer must stop at the first bytes past the file's size.
    const Case cases[] = {
        {"an endless body", flood(1536ull * 1024 * 1024), {}, "the answer is larger than"},
        {"a body announcing more than the file", body(std::string(4096, 'y')), {},
         "the answer is larger than"},
        {"a byte every 50 ms",
         trickle(50),
         {{"download_min_rate", "200"}, {"download_min_rate_window", "1"}},
         "DownloadAB: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileWrite::waitAll();
        std::filesystem::remove_all(writable());
        std::filesystem::create_directories(writable());
        lua.doString("calls = {}");
        log.clear();
        for (const auto& [key, value] : c.settings)
            engine->settings().set(key, value);
        auto config = makeConfig();
        const std::string bytes = addFile(*config, "pack.ab", 2);
        manager->SetFilesConfig(config);
        Answer answer = c.answer;
        if (answer.trickleMs > 0) answer.body = bytes;
        server.raw().setFor("/assets/" + config->list[0]->HashFileName(), answer);
        manager->StartDLNetResource(listener(), 1);

        ASSERT_TRUE(stepUntil([&] { return calls().size() >= 2; }));
        EXPECT_EQ(calls()[1], "pack.ab,-1,false");
        EXPECT_TRUE(log.contains(c.logged));
        // Nothing of an answer longer than the file is kept; what a trickle brought waits in the partial
        // file, to be continued.
        if (answer.trickleMs > 0) {
            ASSERT_EQ(writableNames(), std::vector<std::string>{".pack.ab.tmp-resume"});
            const std::string partial = readTextFile(writable() / ".pack.ab.tmp-resume").value_or("");
            EXPECT_EQ(partial, bytes.substr(0, partial.size()));
        } else {
            EXPECT_TRUE(writableNames().empty()) << "nothing of a failed answer is stored";
        }
        ASSERT_TRUE(stepUntil([&] { return finished(); }, 0.25));
        EXPECT_EQ(readTextFile(writable() / "pack.ab").value_or(""), bytes);
        engine->settings().set("download_min_rate", "512");
        engine->settings().set("download_min_rate_window", "30");
    }
}

// A manifest node naming one of the host's own files is refused when the manifest is read: the prefs database
// with a matching MD5 would otherwise replace the live one.
TEST_F(HostileServerDownloadTest, HostOwnedFilesAreNeverDownloadTargets) {
    const std::string payload = "not a database";
    const char* names[] = {"prefs.db",
                           "PREFS.DB-wal",
                           "prefs.db-journal",
                           "filesconfig_v102.bytes",
                           "filesconfig_v102.json",
                           "fernhost.log",
                           ".pack.ab.tmp-1-2",
                           "sub/.x.tmp-9-9",
                           ".pack.ab.tmp-resume",
                           "1700000000.log",
                           "core.crash"};
    FilesConfig config;
    config.version = 3;
    for (const char* name : names) {
        auto node = std::make_shared<FilesConfig::FileNode>();
        node->fileName = name;
        node->hash = UGFileUtil::MD5EncryptString(payload, false);
        node->size = static_cast<std::int64_t>(payload.size());
        node->position = 2;
        config.list.push_back(node);
        server.publish(node->HashFileName(), payload);
    }
    const auto bytes = config.toBytes();
    std::string error;
    auto read = FilesConfig::FromBytes(bytes, true, &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_TRUE(read->list.empty());
    for (const char* name : names)
        EXPECT_TRUE(log.contains(std::string("refused the file node \"") + name + "\": it names one of the host's own files"))
            << name;
    // Nor can a node be added to a manifest in memory, and the ordinary names stay accepted.
    for (const char* name : names)
        EXPECT_FALSE(FilesConfig::StorableFileName(name)) << name;
    for (const char* name : {"prefs.ab", "maps/prefs.db", "logs/readme.txt", "fernhost.ab"})
        EXPECT_TRUE(FilesConfig::StorableFileName(name)) << name;

    // A node changed to such a name after the manifest was read is dropped by the download, not fetched.
    Prefs::shared().setString("kept", "yes");
    Prefs::shared().save();
    auto current = makeConfig();
    addFile(*current, "pack.ab", 2);
    manager->SetFilesConfig(current);
    current->list[0]->fileName = "prefs.db";
    manager->StartDLNetResource(listener(), 1);
    ASSERT_TRUE(stepUntil([&] { return finished(); }));
    EXPECT_TRUE(server.order().empty());
    EXPECT_EQ(Prefs::shared().getString("kept", ""), "yes");
}

}  // namespace
}  // namespace fern::host::test
