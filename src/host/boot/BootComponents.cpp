/*
 * Tells the component registry which host types exist, under which names, and which of their
 * members are exposed as fields. One function covers the boot layer's own types, and the other
 * runs it and then the registration functions of the remaining host modules. It has to run before
 * a scene that carries these components is loaded.
 */
#include "host/boot/BootComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/core/ConfigComponents.h"
#include "host/boot/DebugHelper.h"
#include "host/boot/GameMain.h"
#include "host/boot/GameManager.h"
#include "host/boot/Manager.h"
#include "host/boot/MapEditor.h"
#include "host/boot/SceneEnter.h"
#include "host/core/StaticObjects.h"
#include "host/boot/View.h"
#include "host/i18n/LanguageComponents.h"
#include "host/render/RenderComponents.h"
#include "host/ui/LoopScrollComponents.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/UiWrapperComponents.h"
#include "host/boot/UpdateFlowComponents.h"

namespace fern::host {

// Types without a field list are registered by name alone. A member that should be reachable by
// name has to be added here as well as in its class.
void registerBootComponents() {
    ComponentRegistry::add<GameMain>("GameMain");
    ComponentRegistry::add<GameManager>("GameManager");
    ComponentRegistry::add<SceneEnter>("SceneEnter")
        .field("sceneName", &SceneEnter::sceneName)
        .field("m_type", &SceneEnter::m_type)
        .field("debugMap", &SceneEnter::debugMap);
    ComponentRegistry::add<StaticObjects>("StaticObjects");
    ComponentRegistry::add<DebugHelper>("DebugHelper");
    ComponentRegistry::add<Manager>("Manager");
    ComponentRegistry::add<View>("View");
    // runType goes by enumerator name, and debugMap is the only name listed; a new enumerator
    // needs its own entry here.
    ComponentRegistry::add<MapEditor>("MapEditor")
        .enumField("runType", &MapEditor::runType, {{"debugMap", MapEditor::RunType::debugMap}})
        .field("AssetsName", &MapEditor::AssetsName)
        .field("GroundIndex", &MapEditor::GroundIndex)
        .field("NewAssetsName", &MapEditor::NewAssetsName)
        .field("GameMapT", &MapEditor::GameMapT)
        .field("MapBH", &MapEditor::MapBH)
        .field("ArenaFightSwith", &MapEditor::ArenaFightSwith);
}

// A new host module whose components appear in scenes before the script host runs adds its
// registration call here.
void registerHostComponents() {
    registerBootComponents();
    registerConfigComponents();
    registerPanelComponents();
    registerUiWrapperComponents();
    registerLoopScrollComponents();
    registerLanguageComponents();
    registerUpdateFlowComponents();
    registerRenderComponents();
}

}  // namespace fern::host
