#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "host/boot/ControllerCommand.h"
#include "host/boot/Manager.h"

namespace fern {
class SceneObject;
}

namespace fern::host {

// The application facade's registry: commands by message name (a fresh command runs each message) and
// managers by name, the managers as components of one persistent scene object.
class AppFacade {
public:
    static constexpr const char* kObjectName = "AppFacade";
    static constexpr const char* kStartUp = "StartUp";
    using CommandFactory = std::function<std::unique_ptr<ControllerCommand>()>;

    static AppFacade& Instance();

    template <class T>
    void RegisterCommand(const std::string& name) {
        RegisterCommand(name, [] { return std::make_unique<T>(); });
    }
    void RegisterCommand(const std::string& name, CommandFactory factory);
    void RemoveCommand(const std::string& name);
    bool HasCommand(std::string_view name) const;
    // Runs the command registered under the name; a name without a command is ignored.
    void SendMessageCommand(const std::string& name, std::any body = {});

    // Adds a manager under the name, replacing an older one of that name.
    Manager* AddManager(const std::string& name);
    Manager* GetManager(std::string_view name) const;
    // In the order they were first added.
    const std::vector<std::string>& ManagerNames() const { return m_managerOrder; }

    // The environment check of the start-up command; passes unless replaced.
    std::function<bool()> CheckEnvironment = [] { return true; };

    // Registers the start-up command and runs it.
    void StartUp();

    // Forgets every command and manager (a new run, in tests).
    void Reset();

private:
    SceneObject* managerObject();

    std::map<std::string, CommandFactory, std::less<>> m_commands;
    std::map<std::string, Ref<Manager>, std::less<>> m_managers;
    std::vector<std::string> m_managerOrder;
    Ref<SceneObject> m_object;
};

}  // namespace fern::host
