/*
 * Exercises the command facade: what StartUp registers, when it declines, and how a message name
 * leads to a command. Most tests call only start(), which provides an engine without a boot, so
 * whatever appears comes from StartUp itself. The packet test needs a full boot, because its
 * command ends in a Lua function.
 */
#include "BootFixture.h"
#include "host/boot/SocketCommand.h"
#include "host/boot/StartUpCommand.h"
#include "host/boot/View.h"

namespace fern::host::test {
namespace {

TEST_F(BootTest, StartUpRegistersTheViewTheSocketCommandAndTheManagersInOrder) {
    start();
    // StartUp looks for an object of this name and puts the View on it, so it has to exist
    // beforehand.
    SceneObject* generator = SceneObject::create("GlobalGenerator");
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();
    EXPECT_NE(generator->getComponent<View>(), nullptr);
    EXPECT_TRUE(facade.HasCommand("DispatchMessage"));
    const std::vector<std::string> names{"LuaManager",    "PanelManager",      "SoundManager",
                                         "TimeManager",   "NetworkManager",    "ResourceManager",
                                         "ThreadManager", "ObjectPoolManager", "GameManager"};
    // Compared as vectors, so the order of registration counts as well as the names.
    EXPECT_EQ(facade.ManagerNames(), names);
    for (const std::string& name : names) {
        Manager* m = facade.GetManager(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->managerName, name);
    }
    // The facade's entry named "GameManager" is a Manager of its own; registering it must not
    // bring the host's GameManager into being.
    EXPECT_FALSE(GameManager::Valied()) << "the facade's managers are its own, not the host's";
}

TEST_F(BootTest, StartUpDoesNothingWhenTheEnvironmentCheckFails) {
    start();
    SceneObject* generator = SceneObject::create("GlobalGenerator");
    AppFacade& facade = AppFacade::Instance();
    // The check is a replaceable function. A false result ends StartUp before the view, the
    // command or any manager is registered.
    facade.CheckEnvironment = [] { return false; };
    facade.StartUp();
    EXPECT_EQ(generator->getComponent<View>(), nullptr);
    EXPECT_FALSE(facade.HasCommand("DispatchMessage"));
    EXPECT_TRUE(facade.ManagerNames().empty());
}

// The object is needed just for the view; the command and the nine managers are registered without
// it.
TEST_F(BootTest, StartUpWithoutAGeneratorObjectStillRegisters) {
    start();
    AppFacade::Instance().StartUp();
    EXPECT_TRUE(AppFacade::Instance().HasCommand("DispatchMessage"));
    EXPECT_EQ(AppFacade::Instance().ManagerNames().size(), 9u);
}

TEST_F(BootTest, DispatchedPacketsReachNetworkOnSocket) {
    bootFromMain();
    ASSERT_TRUE(manager()->Lua()->started());
    // Replaces the global Network table with one that records each packet, so the test sees
    // exactly what the command passes on.
    doString(R"(
        packets = {}
        Network = { OnSocket = function(key, buffer) packets[#packets + 1] = key .. ":" .. buffer end }
    )");
    AppFacade& facade = AppFacade::Instance();
    facade.StartUp();
    // The body has a zero byte in the middle. It must arrive as three bytes, which shows that the
    // buffer is passed with its length and not cut at the first zero.
    facade.SendMessageCommand("DispatchMessage", SocketCommand::Body{42, {'a', 0, 'b'}});
    facade.SendMessageCommand("DispatchMessage");                        // no body: ignored
    facade.SendMessageCommand("DispatchMessage", std::string("wrong"));  // not a packet: ignored
    // No command is registered under this name, so the message goes nowhere although its body is a
    // valid packet.
    facade.SendMessageCommand("NoSuchMessage", SocketCommand::Body{1, {}});
    // The raw string leaves \0 to Lua, which reads it as the zero byte. Only the first message may
    // have left a packet.
    doString(R"(assert(#packets == 1 and packets[1] == "42:a\0b", #packets))");
}

// The base implementations do nothing, so the first calls pass by not throwing. The rest registers
// a command, runs it and removes it again.
TEST_F(BootTest, TheBaseCommandAndViewIgnoreMessages) {
    start();
    ControllerCommand command;
    command.Execute(FacadeMessage{"anything", 3});
    View* view = SceneObject::create("v")->addComponent<View>();
    view->OnMessage(FacadeMessage{"anything", {}});
    AppFacade::Instance().RegisterCommand<ControllerCommand>("Plain");
    AppFacade::Instance().SendMessageCommand("Plain");
    AppFacade::Instance().RemoveCommand("Plain");
    EXPECT_FALSE(AppFacade::Instance().HasCommand("Plain"));
}

}  // namespace
}  // namespace fern::host::test
