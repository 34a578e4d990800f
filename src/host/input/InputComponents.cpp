/*
 * Ties each input component's type to the name scenes use for it, along with the members that
 * scene data may fill in. Components listed without a field take none from this registration.
 */
#include "host/input/InputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/input/DrawBesizerLine.h"
#include "host/input/DrawLineBehaviour.h"
#include "host/input/Line.h"
#include "host/input/LineRenderBehaviour.h"
#include "host/input/LineRenderRef.h"
#include "host/input/TouchGesture.h"
#include "host/input/TouchHandler.h"

namespace fern::host {

void registerInputComponents() {
    ComponentRegistry::add<TouchHandler>("TouchHandler");
    ComponentRegistry::add<TouchGesture>("TouchGesture");
    ComponentRegistry::add<DrawLineBehaviour>("DrawLineBehaviour")
        .field("pfb_lineRenderRef", &DrawLineBehaviour::pfb_lineRenderRef);
    ComponentRegistry::add<LineRenderRef>("LineRenderRef").field("pfb_render", &LineRenderRef::pfb_render);
    ComponentRegistry::add<LineRenderBehaviour>("LineRenderBehaviour");
    ComponentRegistry::add<LineRenderBean>("LineRenderBean").field("EndEffect", &LineRenderBean::EndEffect);
    // The strings are what scene data is matched against, so they have to stay as spelled,
    // "Diatance" included. Correcting one here alone would leave stored values without a field.
    ComponentRegistry::add<DrawBesizerLine>("DrawBesizerLine")
        .field("basePoint", &DrawBesizerLine::basePoint)
        .field("baseCount", &DrawBesizerLine::baseCount)
        .field("Diatance", &DrawBesizerLine::Diatance);
    ComponentRegistry::add<Line>("Line");
}

}  // namespace fern::host
