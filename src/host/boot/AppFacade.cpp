/*
 * Holds the application's commands and managers by name, in one instance made on first use. A
 * message looks up a factory, makes a command and runs it at once, on the caller's stack. Managers
 * are components of one scene object, made when the first is added and held by references that can
 * go dead, so lookups check that they are alive.
 */
#include "host/boot/AppFacade.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "host/boot/StartUpCommand.h"

namespace fern::host {

AppFacade& AppFacade::Instance() {
    static AppFacade facade;
    return facade;
}

// A second registration under the same name replaces the first.
void AppFacade::RegisterCommand(const std::string& name, CommandFactory factory) {
    m_commands[name] = std::move(factory);
}

void AppFacade::RemoveCommand(const std::string& name) {
    m_commands.erase(name);
}

bool AppFacade::HasCommand(std::string_view name) const {
    return m_commands.find(name) != m_commands.end();
}

void AppFacade::SendMessageCommand(const std::string& name, std::any body) {
    auto it = m_commands.find(name);
    if (it == m_commands.end()) return;
    // A copy: the command may register or remove commands while it runs.
    CommandFactory factory = it->second;
    std::unique_ptr<ControllerCommand> command = factory();
    // A factory may return null, and the message is then dropped like one without a command.
    if (command) command->Execute(FacadeMessage{name, std::move(body)});
}

SceneObject* AppFacade::managerObject() {
    // When the object has been destroyed, a new one is made on the next call.
    if (m_object.alive()) return m_object.get();
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    SceneObject* object = SceneObject::create(kObjectName);
    engine->scenes().dontDestroyOnLoad(object);
    m_object = object;
    return object;
}

Manager* AppFacade::AddManager(const std::string& name) {
    SceneObject* object = managerObject();
    if (!object) {
        Log::error("AppFacade.AddManager(" + name + "): no engine is running");
        return nullptr;
    }
    auto it = m_managers.find(name);
    // The older manager of this name is destroyed first, so two components do not answer to one
    // name.
    if (it != m_managers.end() && it->second.alive()) object->world().destroy(it->second.get());
    Manager* manager = object->addComponent<Manager>();
    manager->managerName = name;
    m_managers[name] = manager;
    // A replaced name keeps its place: adding A, B, then A again still lists A, B.
    if (std::find(m_managerOrder.begin(), m_managerOrder.end(), name) == m_managerOrder.end())
        m_managerOrder.push_back(name);
    return manager;
}

Manager* AppFacade::GetManager(std::string_view name) const {
    auto it = m_managers.find(name);
    return it != m_managers.end() && it->second.alive() ? it->second.get() : nullptr;
}

void AppFacade::StartUp() {
    // Registered first, since a message without a command is ignored; this also replaces an
    // earlier command of that name.
    RegisterCommand<StartUpCommand>(kStartUp);
    SendMessageCommand(kStartUp);
}

void AppFacade::Reset() {
    m_commands.clear();
    m_managers.clear();
    m_managerOrder.clear();
    // Makes the next AddManager() create a new scene object.
    m_object = nullptr;
    CheckEnvironment = [] { return true; };
}

}  // namespace fern::host
