#pragma once

namespace fern::host {

// Makes the UI element wrappers (UGUIBehaviour, UIDropDownBehaviour, UIToggleBehaviour, UIBaseItem, UIImage,
// UIColorItem, UICustemImage, ButtonEffectFunction, DragEventListener) known to scenes, templates and
// AddComponent by name, with their template fields. Safe to call more than once.
void registerUiWrapperComponents();

}  // namespace fern::host
