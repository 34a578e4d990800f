/*
 * Follows errors from the log and from unhandled exceptions through the CatchException reporter to
 * a local server that records the uploads. Messages wait in a batch keyed by time in milliseconds,
 * and the reporter's loop sends them while the engine is stepped. An exception that ends the
 * process is the exception to this: raised on the test's own thread, it is sent before the notice
 * returns. Most tests step once after creating the reporter, log something, then compare the batch
 * or the exact query and body received.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ReportingTestSupport.h"
#include "engine/core/SceneObject.h"

namespace fern::host::test {
namespace {

using namespace std::string_literals;

// The message an error log of this text gives.
std::string errorEntry(const std::string& text) {
    // An error log carries its text in the stack trace field, after a line break, under the fixed
    // content "DebugError". "it broke" therefore gives the stacktrace "\nit broke".
    return ErrorBatch::Format("DebugError", "\n" + text, "ERROR");
}

// Leaves out the timestamps, so that a test can compare messages without knowing which millisecond
// each was moved to. The order stays that of the times.
std::vector<std::string> texts(const ErrorMessages& entries) {
    std::vector<std::string> out;
    for (auto& [timestamp, text] : entries)
        out.push_back(text);
    return out;
}

TEST_F(ReportingTest, OneReporterLivesOnItsOwnPersistentObject) {
    CatchException* r = reporter();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(CatchException::Instance(), r);
    EXPECT_EQ(r->sceneObject()->name(), "__CatchException__");
    EXPECT_TRUE(r->sceneObject()->isPersistent());
    // A second Init must find the living reporter and keep it.
    CatchException::Init();
    EXPECT_EQ(CatchException::Instance(), r);

    Ref<SceneObject> other = SceneObject::create("Extra");
    // A second reporter does not take over: by the end of the next step its whole object is gone,
    // and Instance() still gives the first.
    other->addComponent<CatchException>();
    step();
    EXPECT_FALSE(other);
    EXPECT_EQ(CatchException::Instance(), r);
    // Only one reporter hears the log.
    Log::error("once");
    EXPECT_EQ(r->batch().size(), 1u);
}

TEST_F(ReportingTest, ErrorsAndExceptionsBecomeEntriesOtherKindsDoNot) {
    CatchException* r = reporter();
    step();
    Log::info("plain");
    Log::warning("careful");
    EXPECT_TRUE(r->batch().empty());
    Log::error("it broke");
    // An exception's entry repeats its message after the stack, which is why the expected stack
    // trace ends with the condition text.
    Log::exception("std::logic_error: bad", "frame 1\nframe 2");
    EXPECT_EQ(
        texts(r->batch()),
        (std::vector<std::string>{errorEntry("it broke"),
                                  ErrorBatch::Format("std::logic_error: bad",
                                                     "frame 1\nframe 2\nstd::logic_error: bad", "FATAL")}));
    // Each entry is logged as a plain line (which the hook itself ignores).
    EXPECT_TRUE(log.contains(LogLevel::Info, "CatchException AddMsgLog: [lua|ERROR]:"));
    // The reporter logs while it handles a log message. If its own lines became entries, each
    // entry would cause another, so the count has to stay at 2.
    EXPECT_EQ(r->batch().size(), 2u);
}

TEST_F(ReportingTest, TheSameErrorTwiceIsSentOnce) {
    CatchException* r = reporter();
    step();
    Log::error("again and again");
    // A later time does not make the text new: the entry keeps the time of its first appearance.
    now += 5;
    Log::error("again and again");
    ASSERT_EQ(r->batch().size(), 1u);
    EXPECT_EQ(r->batch().begin()->first, kNow);
    advanceUntilUploads(1);
    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 1u);
    // The body gives whole seconds, so the milliseconds of kNow are cut off. The s suffix keeps
    // the closing zero byte, which a plain C string would lose.
    EXPECT_EQ(uploads[0].body, "1700000000" + errorEntry("again and again") + "\0"s);
}

// The 51st entry takes the batch past its limit of 50, and it is cut to the newest 24. 51 - 24 =
// 27, so errors 27 to 50 remain.
TEST_F(ReportingTest, FiftyOneDistinctErrorsLeaveTheNewest24) {
    CatchException* r = reporter();
    step();
    for (int i = 0; i < 51; ++i) {
        now = kNow + i;
        Log::error("error " + std::to_string(i));
    }
    ErrorMessages batch = r->batch();
    ASSERT_EQ(batch.size(), 24u);
    EXPECT_EQ(batch.begin()->first, kNow + 27);
    EXPECT_EQ(batch.begin()->second, errorEntry("error 27"));
    EXPECT_EQ(batch.rbegin()->second, errorEntry("error 50"));
}

TEST_F(ReportingTest, TwoMessagesInOneMillisecondAreBothSent) {
    // Placed on the last millisecond of a second, so that moving the second message by one also
    // changes the second written in the body.
    now = kNow + 876;  // 1700000000.999
    CatchException* r = reporter();
    step();
    Log::error("first");
    Log::error("second");
    EXPECT_EQ(r->batch(),
              (ErrorMessages{{kNow + 876, errorEntry("first")}, {kNow + 877, errorEntry("second")}}));
    advanceUntilUploads(1);
    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 1u);
    // The second one moved to the next millisecond, which is the next second here.
    EXPECT_EQ(uploads[0].body,
              "1700000000" + errorEntry("first") + "\0"s + "1700000001" + errorEntry("second") + "\0"s);
}

TEST_F(ReportingTest, UploadCarriesTheHeaderQueryAndTheExactBody) {
    CatchException* r = reporter();
    step();
    // Script errors come in by a direct call instead of the log. They also use "DebugError" as
    // content, and "LuaInfo" is added on a line after the script's trace.
    r->SendLuaError("script.lua:3: attempt to index nil\nstack traceback:\n\tscript.lua:3");
    now = kNow + 2000;
    Log::exception("std::runtime_error: \"quoted\" caf\xc3\xa9", "");
    double sent = advanceUntilUploads(1);
    EXPECT_DOUBLE_EQ(sent, CatchException::WAIT_TIME);  // the loop's second step; its first found nothing

    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(
        uploads[0].query,
        "file=1700000002.log&bundle_name=com.fern.game&cpuabi=ARM64-FP-ASIMD&lang=English&udid=device-42"
        "&version=2.3.4&osVersion=Android%20OS%2013%20%2F%20API-33&hardwareModel=Pixel%207&ip=" +
            CatchException::GetLocalIPAddress() + "&uid=device-42");
    // The literal is split right after the zero byte for a reason: in one piece, "\0" followed by
    // "17" would be read as the single octal escape \017. The s suffix applies to the joined
    // literal, so the zero byte in the middle does not end the string.
    EXPECT_EQ(
        uploads[0].body,
        "1700000000 [lua|ERROR]:{\"content\":\"DebugError\",\"stacktrace\":\"script.lua:3: attempt to index "
        "nil\\nstack traceback:\\n\\tscript.lua:3\\nLuaInfo\"}\0"
        "1700000002 [lua|FATAL]:{\"content\":\"std::runtime_error: \\\"quoted\\\" caf\xc3\xa9\","
        "\"stacktrace\":\"\\nstd::runtime_error: \\\"quoted\\\" caf\xc3\xa9\"}\0"s);
    EXPECT_TRUE(log.contains("###################### Start Send Error Report ###########################"));
    EXPECT_TRUE(log.contains("url:" + server.baseUrl() + "logservice.php?file=1700000002.log&bundle_name="));
    EXPECT_TRUE(log.contains("###################### End Send Error Report ###########################"));
    // The entries wait in flight until the upload routine looks at the answer, a second after sending.
    EXPECT_TRUE(r->batch().empty());
    EXPECT_EQ(r->inFlight().size(), 2u);
    EXPECT_FALSE(log.contains("---------Send Data Complete---------"));
    // A sent batch is settled only when the upload routine runs again and sees the answer. Until
    // then inFlight() holds the entries, so they are neither lost nor part of the next batch.
    advance(1.0);
    EXPECT_TRUE(log.contains("---------Send Data Complete---------"));
    EXPECT_TRUE(r->batch().empty());
    EXPECT_TRUE(r->inFlight().empty());
}

// Without a script's uid, the device id is used, except that "12345" gives "unknown" while udid
// still carries it unchanged. A uid set by a script stands with the other header values, before
// ip.
TEST_F(ReportingTest, UidFollowsTheDeviceIdUnlessAScriptSetIt) {
    struct Case {
        const char* name;
        std::string deviceId;
        std::string scriptUid;  // empty: not set
        std::string expectedTail;
    };
    const Case cases[] = {
        {"a device id", "abc-1", "", "&udid=abc-1&version="},
        {"the placeholder id", "12345", "", "&udid=12345&version="},
        {"set by a script", "12345", "player 7", "&hardwareModel=Pixel%207&uid=player%207&ip="},
    };
    const std::string expectedUid[] = {"&uid=abc-1", "&uid=unknown", "&uid=player%207"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case needs a new reporter with its own device id. The server lives on and keeps the
        // earlier uploads, so the counts below start from what it already holds.
        engine.reset();
        std::size_t before = server.count();
        CatchException* r = reporter({{"device_id", c.deviceId}});
        if (!c.scriptUid.empty()) r->SetHeaderInfo("uid", c.scriptUid);
        step();
        Log::error("e");
        advanceUntilUploads(before + 1);
        auto uploads = server.uploads(kBatch);
        ASSERT_EQ(uploads.size(), before + 1);
        const std::string& query = uploads.back().query;
        EXPECT_NE(query.find(c.expectedTail), std::string::npos) << query;
        EXPECT_NE(query.find(expectedUid[i]), std::string::npos) << query;
        // First and last match are the same place, so uid appears once: a script's value replaces
        // the derived one and does not join it.
        EXPECT_EQ(query.find("&uid="), query.rfind("&uid="));
    }
}

TEST_F(ReportingTest, HeaderValuesFromScriptsAreEscapedAndKeepTheirPlace) {
    CatchException* r = reporter();
    // An unescaped '&' here would end the value early and add a second uid to the query.
    r->SetHeaderInfo("lang", "fr&uid=x");  // overwrites in place
    r->SetHeaderInfo("server", "s 1");     // appended after the seven facts
    step();
    Log::error("e");
    advanceUntilUploads(1);
    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].query.find("&lang=fr%26uid%3Dx&udid="), std::string::npos);
    EXPECT_NE(uploads[0].query.find("&hardwareModel=Pixel%207&server=s%201&ip="), std::string::npos);
}

TEST_F(ReportingTest, ExceptionsAreShownOnThePanelOnlyWhenAsked) {
    std::vector<std::string> shown;
    CatchException::setMessageShower([&](std::string_view text) { shown.emplace_back(text); });
    CatchException* r = reporter();
    step();
    Log::exception("first", "trace 1");
    r->SetShowMsg(true);
    Log::exception("second", "trace 2");
    Log::error("errors are not shown");
    EXPECT_EQ(shown, (std::vector<std::string>{"second\ntrace 2"}));
    // The panel setting affects display only; all three messages are still in the batch to be
    // sent.
    EXPECT_EQ(r->batch().size(), 3u);
}

TEST_F(ReportingTest, UnhandledStdExceptionsAreFatalEntriesOtherObjectsAreIgnored) {
    CatchException* r = reporter();
    step();
    // An int is not a std::exception and has no message to report, and a null pointer holds no
    // exception. Neither may create an entry or disturb the notice.
    Application::raiseUnhandledException(std::make_exception_ptr(42), false);
    Application::raiseUnhandledException(nullptr, false);
    EXPECT_TRUE(r->batch().empty());
    Application::raiseUnhandledException(std::make_exception_ptr(std::out_of_range("index 9")), false);
    ErrorMessages batch = r->batch();
    ASSERT_EQ(batch.size(), 1u);
    const std::string& entry = batch.begin()->second;
    EXPECT_TRUE(entry.starts_with(R"( [lua|FATAL]:{"content":"std::out_of_range: index 9","stacktrace":")"))
        << entry;
    // The stack of the raising thread goes along, before the repeated message.
    EXPECT_TRUE(entry.ends_with(R"(\nstd::out_of_range: index 9"})")) << entry;
    EXPECT_GT(entry.size(), 2 * std::string(R"({"content":"std::out_of_range: index 9"})").size());
    EXPECT_EQ(server.count(), 0u);  // the process goes on: the loop sends it
}

TEST_F(ReportingTest, AnExceptionThatEndsTheProcessIsSentBeforeTheNoticeReturns) {
    CatchException* r = reporter();
    step();
    Log::error("earlier");
    // With true the process is about to end, so no later frame could send anything. The upload has
    // to finish inside this call, and it takes the waiting "earlier" entry along in the same body.
    Application::raiseUnhandledException(std::make_exception_ptr(std::runtime_error("fatal")), true);
    // No frame ran: the reporter sent it itself.
    auto uploads = server.uploads(kBatch);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].query.starts_with("file=1700000000.log&bundle_name=com.fern.game&"));
    EXPECT_NE(uploads[0].body.find(errorEntry("earlier")), std::string::npos);
    EXPECT_NE(uploads[0].body.find(R"([lua|FATAL]:{"content":"std::runtime_error: fatal")"),
              std::string::npos);
    EXPECT_TRUE(r->batch().empty());
}

TEST_F(ReportingTest, ANoticeFromAnotherThreadOnlyAddsToTheBatch) {
    CatchException* r = reporter();
    step();
    // The notice says the process ends, yet off the main thread the reporter only stores the
    // entry. Sending is left to the loop, which runs when the test steps the engine.
    std::thread worker([] {
        Application::raiseUnhandledException(std::make_exception_ptr(std::runtime_error("worker died")),
                                             true);
        Log::error("worker error");
    });
    // After the join both entries are stored, so the zero upload count cannot be a matter of
    // timing.
    worker.join();
    EXPECT_EQ(server.count(), 0u);
    ErrorMessages batch = r->batch();
    ASSERT_EQ(batch.size(), 2u);
    // The fatal entry was stored first. A later one with the same time moves to a following
    // millisecond, so the fatal one sorts first.
    EXPECT_TRUE(
        batch.begin()->second.starts_with(R"( [lua|FATAL]:{"content":"std::runtime_error: worker died")"));
    advanceUntilUploads(1);
    EXPECT_EQ(server.count(), 1u);
}

TEST_F(ReportingTest, CrashCReportsARealIndexError) {
    CatchException* r = reporter();
    step();
    // The exception is caught and logged inside the call, so the test goes on after it.
    r->CrashC();
    EXPECT_TRUE(log.contains(LogLevel::Exception, "std::out_of_range"));
    ErrorMessages batch = r->batch();
    ASSERT_EQ(batch.size(), 1u);
    // The comparison stops before the exception's own text, because its wording differs between
    // standard libraries.
    EXPECT_TRUE(batch.begin()->second.starts_with(R"( [lua|FATAL]:{"content":"std::out_of_range: )"));
}

TEST_F(ReportingTest, AReporterThatIsGoneHearsNothing) {
    CatchException* r = reporter();
    step();
    engine->world().destroyImmediate(r->sceneObject());
    // Neither hook may reach the destroyed reporter (the sanitizer would see it).
    Log::error("after");
    // Raised as ending the process, which a living reporter would answer with an immediate upload.
    // A count of zero shows that it is no longer listening.
    Application::raiseUnhandledException(std::make_exception_ptr(std::runtime_error("after")), true);
    EXPECT_EQ(server.count(), 0u);
    // With no reporter left, Instance() makes a new one. Its empty batch shows that the two
    // messages above were not kept anywhere for it.
    CatchException* fresh = CatchException::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->batch().empty());
}

}  // namespace
}  // namespace fern::host::test
