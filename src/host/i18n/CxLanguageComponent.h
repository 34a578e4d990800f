#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host::CxLanguage {

// The base of the localized components: each registers with the language manager when it is created (making
// the manager if there is none yet), hears OnLanguageLoaded after every successful language load, and passes
// that on to the script function registered on it.
class CxLanguageComponent : public Component {
public:
    FERN_OBJECT(CxLanguageComponent, Component)

    CxLanguageComponent();
    ~CxLanguageComponent() override;

    // Calls the registered script function, if any.
    virtual void OnLanguageLoaded();
    // False while another function is registered (unregister first to replace it).
    bool RegistLanguageHandle(lua::LuaFunctionRef handle);
    void UnRegistLanguageHandle();

    // The creation and destruction entries; subclasses run these inside their own.
    void awake() override;
    void onDestroy() override;

protected:
    std::unique_ptr<LuaHandleNode> _handleNode;
};

}  // namespace fern::host::CxLanguage
