/*
 * Tests two parts of the boot layer on a real engine: the list of static objects, which must
 * outlive scene loads and be torn down in reverse order, and the debug helper, which hands its
 * last message to a Lua function. The recorder component reports destruction into a vector that
 * the running test lends it through a pointer in this namespace.
 */
#include "BootFixture.h"
#include "host/boot/DebugHelper.h"

namespace fern::host::test {
namespace {

// Null outside the test that lends its vector, so onDestroy then records nothing. The test has to
// set it back to null before its local vector goes out of scope.
std::vector<std::string>* destroyed = nullptr;

class DestroyRecorder : public Component {
public:
    FERN_OBJECT(DestroyRecorder, Component)
    void onDestroy() override {
        if (destroyed) destroyed->push_back(sceneObject()->name());
    }
};

TEST_F(BootTest, StaticObjectsSurviveSceneLoadsAndAreDestroyedLastFirst) {
    start();
    StaticObjects::DestoryAllStatic();  // an empty list: nothing to do
    EXPECT_TRUE(StaticObjects::_static().empty());

    std::vector<std::string> order;
    destroyed = &order;
    std::vector<SceneObject*> kept;
    for (const char* name : {"a", "b", "c"}) {
        SceneObject* object = SceneObject::create(name);
        object->addComponent<DestroyRecorder>();
        object->addComponent<StaticObjects>();
        kept.push_back(object);
    }
    SceneObject* gone = SceneObject::create("gone");
    gone->addComponent<StaticObjects>();
    // This object carries no DestroyRecorder, so its end leaves no entry in order; four registered
    // objects minus this one make the expected three.
    engine->world().destroyImmediate(gone);
    EXPECT_EQ(StaticObjects::_static().size(), 3u) << "a destroyed object leaves the list";

    writeScene("Next", R"({"format": 1, "objects": [{"name": "Fresh"}]})");
    engine->scenes().loadScene("Next");
    step(2);
    for (const char* name : {"a", "b", "c"})
        EXPECT_NE(SceneObject::find(name), nullptr) << name << " survives the scene load";

    StaticObjects::DestoryAllStatic();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(StaticObjects::_static().empty());
    // No frame is stepped after DestoryAllStatic, so a destruction put off to the end of a frame
    // would fail here.
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(SceneObject::find(name), nullptr) << name << " is gone at once";
    destroyed = nullptr;
}

TEST_F(BootTest, TheDebugHelperPassesTheLatestMessageToTheScriptsOnce) {
    bootFromMain();
    ASSERT_TRUE(manager()->Lua()->started());
    // The script side is a global function that appends each message to debugs, so the length of
    // that table counts the deliveries.
    doString("debugs = {} function GameManager_OnDebug(msg) debugs[#debugs + 1] = msg end");
    DebugHelper::Init();
    DebugHelper* helper = DebugHelper::_instance.get();
    ASSERT_NE(helper, nullptr);
    DebugHelper::Init();  // once only
    EXPECT_EQ(DebugHelper::_instance.get(), helper);
    EXPECT_EQ(DebugHelper::_instance->sceneObject()->name(), "DebugHelper");
    DebugHelper::_instance->AddMsg("first");
    DebugHelper::_instance->AddMsg("second");
    step(3);
    // Both messages were added before any step, so the second has replaced the first. Delivering
    // it again would make #debugs 2, and the Lua assert would fail with the joined list as its
    // text.
    doString("assert(#debugs == 1 and debugs[1] == 'second', table.concat(debugs, ','))");
    EXPECT_TRUE(DebugHelper::_instance->m_msg.empty());
}

}  // namespace
}  // namespace fern::host::test
