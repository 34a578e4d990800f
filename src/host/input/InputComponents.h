#pragma once

namespace fern::host {

// Makes TouchHandler, TouchGesture, DrawLineBehaviour, LineRenderRef, LineRenderBehaviour, LineRenderBean,
// DrawBesizerLine and Line known to scenes, templates and AddComponent by name, with their scene fields.
// Safe to call more than once.
void registerInputComponents();

}  // namespace fern::host
