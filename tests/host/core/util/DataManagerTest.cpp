/*
 * Checks that the integers and strings set on the DataManager singleton reach the preference store
 * as one JSON record under "_GameData", and that a later engine reads them back. The fixture gives
 * each test an engine and a prefs database in a temporary directory. restart() replaces the engine
 * but keeps the directory, so a value that is still readable afterwards came from the store and
 * not from memory. The tests therefore call Instance() again after a restart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Prefs.h"
#include "host/core/DataManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::Game {
namespace {

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override {
        // The engine goes while the default path still names its database; only then is the path
        // cleared for whatever test comes next.
        engine.reset();
        Prefs::setDefaultPath({});
    }
    // A new process, as far as the store can tell: a new engine and the database opened afresh.
    void restart() {
        // Without this reset, the assignment below would build the new engine while the old one is
        // still alive.
        engine.reset();
        Prefs::setDefaultPath(dir / "prefs.db");
        engine = std::make_unique<Engine>(dir.path());
    }

    fern::test::LogCapture log;
    // Declared before the engine, so the directory outlives it: members are destroyed in reverse
    // order.
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(DataManagerTest, ValuesSurviveARestart) {
    DataManager* data = DataManager::Instance();
    EXPECT_EQ(data->IntValue(7), 0);
    EXPECT_EQ(data->StringValue(2), "");
    data->SetIntData(7, 3);
    data->SetStringData(2, "abc");
    restart();
    data = DataManager::Instance();
    EXPECT_EQ(data->IntValue(7), 3);
    EXPECT_EQ(data->StringValue(2), "abc");
}

TEST_F(DataManagerTest, StoredTextIsTheCompactJsonRecord) {
    DataManager* data = DataManager::Instance();
    // Nothing has been set yet, but the empty record is already stored by the time Instance() has
    // returned.
    EXPECT_EQ(Prefs::shared().getString("_GameData"), R"({"m_intKey":{},"m_stringKey":{}})");
    data->SetIntData(10, -4);
    data->SetIntData(1, 5);
    data->SetStringData(2, "a\"b\\c\n\xE4\xB8\xAD");
    // Key 1 comes before 10 although it was set later. The quote, backslash and newline are
    // escaped, while the three UTF-8 bytes are stored as they are; they sit in an ordinary literal
    // because a raw one would not turn \xE4 into a byte.
    EXPECT_EQ(Prefs::shared().getString("_GameData"),
              R"({"m_intKey":{"1":5,"10":-4},"m_stringKey":{"2":"a\"b\\c\n)"
              "\xE4\xB8\xAD"
              R"("}})");
    data->Clean();
    EXPECT_EQ(data->IntValue(1), 0);
    EXPECT_EQ(Prefs::shared().getString("_GameData"), R"({"m_intKey":{},"m_stringKey":{}})");
}

TEST_F(DataManagerTest, OneInstanceOnAPersistentObject) {
    DataManager* data = DataManager::Instance();
    EXPECT_EQ(DataManager::Instance(), data);
    EXPECT_EQ(data->sceneObject()->name(), "DataManager");
    EXPECT_TRUE(data->sceneObject()->isPersistent());
    Ref<SceneObject> other = SceneObject::create("Other");
    // The second component does not take over: one engine step later its whole object is gone,
    // which turns the Ref false.
    other->addComponent<DataManager>();
    engine->step(0.1);
    EXPECT_FALSE(other);
    EXPECT_EQ(DataManager::Instance(), data);
}

TEST_F(DataManagerTest, ReadsStoredRecordsAndRejectsBadOnes) {
    struct Case {
        const char* stored;
        int intValue;      // of key 1
        const char* text;  // of key 2
        bool keptAside;    // unreadable text moved to "_GameData.corrupt"
    };
    // Valid JSON of the wrong shape falls back to defaults entry by entry: the text "9" is not
    // converted to a number, and 7 is not accepted as a string. Only text that fails to parse is
    // set aside.
    const Case cases[] = {
        {R"({"m_intKey":{"1":9},"m_stringKey":{"2":"x"}})", 9, "x", false},
        {R"({"m_intKey":{"1":"9","x":3,"2":99999999999},"m_stringKey":{"2":7}})", 0, "", false},
        {"null", 0, "", false},
        {"[1,2]", 0, "", false},
        {R"({"m_intKey":{"1":)", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Clears the copy an earlier case may have set aside, which would otherwise satisfy hasKey
        // below.
        Prefs::shared().deleteAll();
        Prefs::shared().setString("_GameData", c.stored);
        restart();
        DataManager* data = DataManager::Instance();
        EXPECT_EQ(data->IntValue(1), c.intValue);
        EXPECT_EQ(data->StringValue(2), c.text);
        EXPECT_EQ(Prefs::shared().hasKey("_GameData.corrupt"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(Prefs::shared().getString("_GameData.corrupt"), c.stored);
            EXPECT_TRUE(log.contains(LogLevel::Error, "is not JSON"));
        }
    }
}

TEST_F(DataManagerTest, AStoredNullIsReplacedByTheEmptyRecordAtOnce) {
    Prefs::shared().setString("_GameData", "null");
    restart();
    // Called for its side effect: loading alone rewrites the record, with no Set call.
    DataManager::Instance();
    EXPECT_EQ(Prefs::shared().getString("_GameData"), R"({"m_intKey":{},"m_stringKey":{}})");
}

}  // namespace
}  // namespace fern::host::Game
