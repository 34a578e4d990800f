/*
 * Tells the ComponentRegistry under which text name each UI component is found and which of its
 * members can be filled by name. The three helpers split the list by subject, and
 * registerPanelComponents runs them all; bindPanels calls it before it binds the script classes.
 * The strings are keys of their own: renaming a C++ member leaves its key unchanged, and changing
 * a key cuts off the data that uses it.
 */
#include "host/ui/PanelComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "host/ui/AutioCanvasScale.h"
#include "host/ui/BoundScreen.h"
#include "host/ui/CameraRePos.h"
#include "host/ui/CanvasSortingOrder.h"
#include "host/ui/LayerRoot.h"
#include "host/ui/PanelBehaviour.h"
#include "host/ui/PanelManager.h"
#include "host/ui/RapidBlurEffect.h"
#include "host/ui/SPRenderOrder.h"
#include "host/ui/TopMsgPanel.h"
#include "host/ui/keepSize.h"

namespace fern::host {

namespace {

void registerPanels() {
    using Game::PanelManager;
    // Only members that the template supplies are listed; the layer list and the name index are
    // built at run time. The two distances must be filled before awake runs, because createLayers
    // computes every layer's depth and drawing order from them.
    ComponentRegistry::add<PanelManager>("Game.PanelManager")
        .field("pfb_layerRoot", &PanelManager::pfb_layerRoot)
        .field("m_UIRoot", &PanelManager::m_UIRoot)
        .field("m_LayerSortOrderDistance", &PanelManager::m_LayerSortOrderDistance)
        .field("m_LayerPosDistance", &PanelManager::m_LayerPosDistance)
        .field("m_cashRT", &PanelManager::m_cashRT)
        .field("m_fps", &PanelManager::m_fps)
        .field("WaittingPanel", &PanelManager::WaittingPanel)
        .field("m_topCamvas", &PanelManager::m_topCamvas)
        .field("m_uiCamera", &PanelManager::m_uiCamera)
        .field("m_ComEffectRoot", &PanelManager::m_ComEffectRoot);
    // A value loaded for m_panelIndex does not last on the manager's layers: createLayers sets it
    // to 0 on each copy.
    ComponentRegistry::add<LayerRoot>("LayerRoot")
        .field("pfb_panelRoot", &LayerRoot::pfb_panelRoot)
        .field("m_panelIndex", &LayerRoot::m_panelIndex)
        .field("m_sortOrder", &LayerRoot::m_sortOrder)
        .field("m_startPosition", &LayerRoot::m_startPosition);
    // Neither panel behaviour lists a field here. The pause node of PanelBehaviourExt exists only
    // after a script has registered a function.
    ComponentRegistry::add<PanelBehaviour>("PanelBehaviour");
    ComponentRegistry::add<PanelBehaviourExt>("PanelBehaviourExt");
    // These are starting values: start copies them into the static ChangeValue members, and update
    // reads them back from there.
    ComponentRegistry::add<RapidBlurEffect>("RapidBlurEffect")
        .field("DownSampleNum", &RapidBlurEffect::DownSampleNum)
        .field("BlurSpreadSize", &RapidBlurEffect::BlurSpreadSize)
        .field("BlurIterations", &RapidBlurEffect::BlurIterations);
}

void registerSizeKeeping() {
    using Game::keepSize;
    using Game::keepType;
    using Game::posKeep;
    // An enumField pairs each enumerator with its text, so a new enumerator needs an entry here
    // before it can be named. NORMAL appears in both lists without a clash because each list
    // belongs to its own field.
    ComponentRegistry::add<keepSize>("Game.keepSize")
        .enumField("m_scaleType", &keepSize::m_scaleType,
                   {{"NORMAL", keepType::NORMAL},
                    {"WIDTH", keepType::WIDTH},
                    {"HEIGHT", keepType::HEIGHT},
                    {"FILL_SCREEN", keepType::FILL_SCREEN}})
        .enumField("m_pos", &keepSize::m_pos,
                   {{"NORMAL", posKeep::NORMAL},
                    {"LEFT_TOP", posKeep::LEFT_TOP},
                    {"RIGHT_TOP", posKeep::RIGHT_TOP},
                    {"LEFT_BOTTOM", posKeep::LEFT_BOTTOM},
                    {"RIGHT_BOTTOM", posKeep::RIGHT_BOTTOM},
                    {"LEFT_MIDDLE", posKeep::LEFT_MIDDLE},
                    {"RIGHT_MIDDLE", posKeep::RIGHT_MIDDLE},
                    {"MIDDLE_TOP", posKeep::MIDDLE_TOP},
                    {"MIDDLE_BOTTOM", posKeep::MIDDLE_BOTTOM},
                    {"MIDDLE_MIDDLE", posKeep::MIDDLE_MIDDLE}});
    ComponentRegistry::add<TopMsgPanel>("TopMsgPanel")
        .field("m_text", &TopMsgPanel::m_text)
        .field("m_panel", &TopMsgPanel::m_panel);
}

void registerScreenFitting() {
    ComponentRegistry::add<SPRenderOrder>("SPRenderOrder").field("defaultMax", &SPRenderOrder::defaultMax);
    ComponentRegistry::add<CanvasSortingOrder>("CanvasSortingOrder")
        .field("defaultMax", &CanvasSortingOrder::defaultMax);
    ComponentRegistry::add<AutioCanvasScale>("AutioCanvasScale")
        .field("m_canvas", &AutioCanvasScale::m_canvas)
        .field("m_canvasScale", &AutioCanvasScale::m_canvasScale);
    ComponentRegistry::add<BoundScreen>("BoundScreen")
        .field("m_parentKS", &BoundScreen::m_parentKS)
        .field("m_boundType", &BoundScreen::m_boundType)
        .field("process", &BoundScreen::process);
    ComponentRegistry::add<CameraRePos>("CameraRePos")
        .field("posZ", &CameraRePos::posZ)
        .field("posX", &CameraRePos::posX);
}

}  // namespace

// The helpers sit in the unnamed namespace, so this is the one entry point for other source files.
void registerPanelComponents() {
    registerPanels();
    registerSizeKeeping();
    registerScreenFitting();
}

}  // namespace fern::host
