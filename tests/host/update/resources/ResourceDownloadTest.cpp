/*
 * Runs the background download of manifest files against a test server and checks what scripts
 * hear and what ends up on disk. A test builds a manifest, hands it over with SetFilesConfig,
 * starts the run and then steps the engine until it is over. The Lua listener turns each event
 * into a line of text with the model name, result code, end flag and current state. Those lines
 * are compared with the stored files and the requests the server received, so both the order and
 * the timing of events are covered.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ResourceTestSupport.h"

namespace fern::host::test {
namespace {

class ResourceDownloadTest : public ResourceTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the Lua state and the manager used below
        // belong to it.
        ResourceTest::SetUp();
        // The listener reads the state through this global. lua_setglobal pops the pushed value,
        // leaving the stack as it was.
        lua::Stack<RM*>::push(L, manager);
        lua_setglobal(L, "rm");
        // Each call also notes the state the scripts would read at that moment.
        lua.doString(
            "function listener(n, c, f) calls[#calls + 1] = n .. ',' .. c .. ',' .. tostring(f) .. ',' .. "
            "rm:GetDLState() end");
    }
    // State 200 alone doesn't prove that a run has ended, since it is also reported before one
    // starts. The held listener is the second sign: it is let go when the run completes. Call this
    // only after starting a run.
    bool finished() { return manager->m_dlState == 200 && !manager->m_dlComplate; }
    std::string md5Of(const std::string& fileName) {
        return UGFileUtil::MD5EncryptFile((writable() / fileName).string(), false);
    }
};

TEST_F(ResourceDownloadTest, EverythingLocalCallsTheListenerOnceAndKeepsNone) {
    auto config = makeConfig();
    addFile(*config, "a.ab", 1);
    manager->SetFilesConfig(config);
    manager->StartDLNetResource(listener(), 1);
    // The engine is never stepped in this test, so the call must come from inside
    // StartDLNetResource. The end of a run is reported with an empty name, code 0 and the flag
    // true.
    EXPECT_EQ(calls(), (std::vector<std::string>{",0,true,200"}));
    EXPECT_EQ(manager->m_dlComplate, nullptr);
    // A later start is a new run, told the same.
    manager->StartDLNetResource(listener(), 1);
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(ResourceDownloadTest, DownloadsInPropertyOrderReportingProgressAndStoringEachFile) {
    auto config = makeConfig();
    addFile(*config, "local_.ab", 1);
    addFile(*config, "ext_b.ab", 2, 1);
    addFile(*config, "ext_d.ab", 2, -1, 0);
    addFile(*config, "ext_a.ab", 2, 0);
    addFile(*config, "ext_c.ab", 2, 2);
    manager->SetFilesConfig(config);
    EXPECT_EQ(manager->GetDLState(), 200);
    // Waiting files are taken by ascending property: ext_d (-1), ext_a (0), ext_b (1), ext_c (2),
    // whatever their order in the manifest. The local file is skipped and doesn't count towards
    // the percentage.
    manager->StartDLNetResource(listener(), 1);
    EXPECT_EQ(manager->GetDLState(), 0);
    ASSERT_TRUE(stepUntil([&] { return finished(); }));

    // Equal sizes: each stored file adds a quarter.
    EXPECT_EQ(calls(), (std::vector<std::string>{"ext_d,0,false,0", "ext_d,1,false,25", "ext_a,0,false,25",
                                                 "ext_a,1,false,50", "ext_b,0,false,50", "ext_b,1,false,75",
                                                 "ext_c,0,false,75", "ext_c,1,false,100", ",0,true,200"}));
    EXPECT_TRUE(manager->ResourceFull);
    EXPECT_EQ(manager->GetDlCurModelName(), "");
    EXPECT_EQ(manager->GetDlCurSize(), 0);
    // The manifest written to disk must carry the new positions too, not just the one in memory;
    // the loop below compares both.
    auto saved = FilesConfig::LoadFile(writable() / "filesconfig_v102.bytes", true);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->appversion, "2.5");
    for (const auto& node : config->list) {
        SCOPED_TRACE(node->fileName);
        EXPECT_EQ(node->position, 1);
        EXPECT_EQ(saved->GetFileNodeByName(node->fileName)->position, 1);
        EXPECT_EQ(md5Of(node->fileName), node->hash);
    }
    // No temporary files are left beside the stored ones.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(writable()))
        files += entry.is_regular_file();
    // Five packs, the local one included, plus the saved manifest make six.
    EXPECT_EQ(files, 6);
    EXPECT_TRUE(log.contains("dl finished"));
}

TEST_F(ResourceDownloadTest, AFailedFileIsReportedWaitsTheDelayAndIsRetriedAfterTheOthers) {
    struct Case {
        const char* name;
        ResServer::Fault fault;
        std::int32_t state;
    };
    // An HTTP error is reported by its status code, while bad content and a broken connection have
    // no such code and give -1.
    const Case cases[] = {
        {"server error", ResServer::Fault::Status500, 500},
        {"missing", ResServer::Fault::Status404, 404},
        {"wrong MD5", ResServer::Fault::Corrupt, -1},
        {"cut connection", ResServer::Fault::Cut, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pending writes must finish before the folder is removed, or a late one from the previous
        // case could put a file back.
        FileWrite::waitAll();
        std::filesystem::remove_all(writable());
        std::filesystem::create_directories(writable());
        lua.doString("calls = {}");
        auto config = makeConfig();
        addFile(*config, "first.ab", 2);
        addFile(*config, "second.ab", 2);
        manager->SetFilesConfig(config);
        server.fail(config->list[0]->HashFileName(), c.fault);
        manager->StartDLNetResource(listener(), 3);

        ASSERT_TRUE(stepUntil([&] { return calls().size() >= 2; }));
        EXPECT_EQ(calls()[1], "first.ab,-1,false," + std::to_string(c.state));
        EXPECT_EQ(manager->GetDLState(), c.state);
        EXPECT_FALSE(std::filesystem::exists(writable() / "first.ab"));
        // The delay runs on the game clock: a second in, nothing else has started.
        for (int i = 0; i < 30; ++i)
            engine->step(1.0 / 30);
        // Thirty steps of 1/30 make one second, well short of the delay of 3 passed at the start,
        // so neither the retry nor the second file may have begun.
        EXPECT_EQ(calls().size(), 2u);
        EXPECT_EQ(manager->GetDLState(), c.state);

        ASSERT_TRUE(stepUntil([&] { return finished(); }, 0.25));
        const auto seen = calls();
        // The seven calls are the start and failure of the first file, start and end of the
        // second, start and end of the retry, and the closing call. The fault applies once, so the
        // retry succeeds.
        ASSERT_EQ(seen.size(), 7u);
        EXPECT_EQ(seen[2], "second,0,false,0");
        // The failed file went behind the other one, so its retry begins with half of the data
        // already stored.
        EXPECT_EQ(seen[4], "first,0,false,50");
        EXPECT_EQ(seen[5], "first,1,false,100");
        EXPECT_EQ(md5Of("first.ab"), config->list[0]->hash);
        EXPECT_TRUE(log.contains("DownloadAB:dl failed:first.ab"));
    }
}

// Files fetched ahead change nothing the scripts hear: with several in flight the listener calls, the states
// they read and the stored files are those of one at a time, a failure included, and no more requests than
// the setting allows are answered at once.
TEST_F(ResourceDownloadTest, ConcurrentDownloadsReportExactlyAsOneAtATime) {
    std::vector<std::vector<std::string>> seen;
    for (const int concurrency : {1, 4}) {
        SCOPED_TRACE(concurrency);
        FileWrite::waitAll();
        std::filesystem::remove_all(writable());
        std::filesystem::create_directories(writable());
        lua.doString("calls = {}");
        engine->settings().set("download_concurrency", std::to_string(concurrency));
        // A new server for each pass keeps the count of simultaneous requests separate.
        fern::test::MisbehavingServer slow;
        engine->settings().set("res_url", slow.baseUrl());
        // The settings have to be read again after res_url changes, so that the download address
        // follows the slow server.
        GameConfig::ReadSettings(engine->settings());
        auto config = makeConfig();
        for (int i = 0; i < 9; ++i) {
            // The suffix keeps the file names of the two passes apart. It is stripped from the
            // recorded calls before they are compared.
            const std::string name = "f" + std::to_string(i) + "_c" + std::to_string(concurrency) + ".ab";
            addFile(*config, name, 2, i);
            const auto& node = config->list.back();
            fern::test::MisbehavingServer::Answer answer =
                *server.raw().find("/assets/" + node->HashFileName());
            // The delay holds each request open long enough for others to overlap with it; instant
            // answers could hide concurrency.
            answer.delayMs = 40;
            slow.set("/assets/" + node->HashFileName(), answer);
            // The fourth file fails once, while it is being fetched ahead.
            if (i == 3) slow.setFor("/assets/" + node->HashFileName(), {500, "oops", 40, false});
        }
        manager->SetFilesConfig(config);
        manager->StartDLNetResource(listener(), 0);
        ASSERT_TRUE(stepUntil([&] { return finished(); }));
        for (const auto& node : config->list)
            EXPECT_EQ(md5Of(node->fileName), node->hash) << node->fileName;
        EXPECT_LE(slow.maxInFlight(), concurrency);
        if (concurrency > 1) {
            // Without this lower bound, a manager that ignored the setting and fetched one file at
            // a time would pass as well.
            EXPECT_GE(slow.maxInFlight(), 2);
        }
        std::vector<std::string> calls = this->calls();
        for (std::string& call : calls)
            call = std::regex_replace(call, std::regex("_c[0-9]+"), "");
        seen.push_back(calls);
    }
    // The recorded lines include the state, so this compares the percentages and the failure code
    // as well as the order of events.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0].size(),
              9u * 2 + 2 + 1);  // start and stored per file, the failure and its retry, the end
}

TEST_F(ResourceDownloadTest, PreDLResourceMakesAWaitingModelTheNextDownload) {
    auto config = makeConfig();
    for (const char* name : {"a.ab", "b.ab", "c.ab", "d.ab"})
        addFile(*config, name, 2, static_cast<int>(name[0] - 'a'));
    manager->SetFilesConfig(config);
    manager->StartDLNetResource(listener(), 1);
    // Starting a run only queues the files; none leaves the waiting list before the engine steps.
    ASSERT_EQ(manager->m_dlWaitList.size(), 4u);
    manager->PreDLResource("A");        // already first
    manager->PreDLResource("unknown");  // not in the manifest
    manager->PreDLResource("C");
    // The model is named without its extension and in any letter case. Moving it to the front
    // keeps the others in order, so the queue is now c, a, b, d.
    ASSERT_EQ(manager->m_dlWaitList[0]->fileName, "c.ab");
    ASSERT_EQ(manager->m_dlWaitList[1]->fileName, "a.ab");
    // A second start while the run is on changes nothing.
    manager->StartDLNetResource(listener(), 99);
    EXPECT_EQ(manager->m_dlDelayTime, 1);
    // Three calls are the start and end of c and the start of a, so a is the file in progress when
    // d is requested next.
    ASSERT_TRUE(stepUntil([&] { return calls().size() >= 3; }));
    EXPECT_EQ(manager->GetDlCurModelName(), "a");
    manager->PreDLResource("d");
    ASSERT_TRUE(stepUntil([&] { return finished(); }));
    std::vector<std::string> starts;
    for (const auto& call : calls())
        if (call.find(",0,false") != std::string::npos) starts.push_back(call.substr(0, call.find(',')));
    // Asking for d puts it ahead of b but doesn't interrupt a.
    EXPECT_EQ(starts, (std::vector<std::string>{"c", "a", "d", "b"}));
    const auto order = server.order();
    // Four requests for four files show that changing the order made nothing download twice.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[2], config->GetFileNodeByName("d.ab")->HashFileName());
}

TEST_F(ResourceDownloadTest, ADownloadedFileReplacesAnOlderCopyWhole) {
    auto config = makeConfig();
    addFile(*config, "pack.ab", 2);
    // An older copy under the same name doesn't count as downloaded: the manifest's position 2
    // decides, so the file is still fetched.
    ASSERT_TRUE(writeFileAtomic(writable() / "pack.ab", std::string_view("an older copy")));
    manager->SetFilesConfig(config);
    // The damaged answer fails the MD5 check, which must therefore happen before the stored file
    // is replaced.
    server.fail(config->list[0]->HashFileName(), ResServer::Fault::Corrupt);
    manager->StartDLNetResource(listener(), 1);
    ASSERT_TRUE(stepUntil([&] { return calls().size() >= 2; }));
    // A rejected download leaves the old copy as it was.
    EXPECT_EQ(readTextFile(writable() / "pack.ab").value_or(""), "an older copy");
    ASSERT_TRUE(stepUntil([&] { return finished(); }, 0.25));
    EXPECT_EQ(md5Of("pack.ab"), config->list[0]->hash);
}

}  // namespace
}  // namespace fern::host::test
