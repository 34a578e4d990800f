/*
 * Exposes the interactive widgets and their events to Lua, and holds the entry point that sets up
 * the whole UI script API. Reading an event property such as onClick builds a ScriptUiEvent, a
 * handle that reaches the widget's own UiEvent through a Ref. Listeners are therefore stored in
 * the widget, not in the handle, and a script need not keep the handle for them to stay
 * registered. Selectable is bound before the widgets that name it as their base, and enum setters
 * ignore numbers outside the enum.
 */
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/RenderBindings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEvents_lua.h"

namespace fern::lua {

namespace {

// The script-visible event of a widget, under `name`.
template <class W, class... Args>
auto event(UiEvent<Args...>& (W::*member)()) {
    // Only the member pointer is captured; the widget arrives when a script reads the property.
    // Reading button.onClick twice yields two handles onto one event, so an id returned by
    // AddListener on the first can be removed through the second.
    return [member](W& widget) { return ScriptUiEvent::of(widget, member); };
}

}  // namespace

// One script class serves every widget event whatever its argument types, because ScriptUiEvent
// hides them behind its Access functions. AddListener returns 0 when nothing was added, and real
// ids start at 1.
void bindUiEvents(lua_State* L) {
    Class<ScriptUiEvent>(L, "UiEvent")
        .method("AddListener", &ScriptUiEvent::addListener)
        .method("RemoveListener", &ScriptUiEvent::removeListener)
        .method("RemoveAllListeners", &ScriptUiEvent::removeAllListeners)
        .property("listenerCount", &ScriptUiEvent::listenerCount);
}

void bindUiWidgets(lua_State* L) {
    // TopToBottom must stay the last direction, and Clamped the last movement type below, as the
    // setters use them as upper bounds.
    Enum(L, "SliderDirection")
        .value("LeftToRight", Slider::Direction::LeftToRight)
        .value("RightToLeft", Slider::Direction::RightToLeft)
        .value("BottomToTop", Slider::Direction::BottomToTop)
        .value("TopToBottom", Slider::Direction::TopToBottom);
    Enum(L, "ScrollMovementType")
        .value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .value("Elastic", ScrollRect::MovementType::Elastic)
        .value("Clamped", ScrollRect::MovementType::Clamped);

    // The interactable property and the IsInteractable method call different functions: the
    // property is the widget's own setting, paired with a setter, and the method asks
    // isInteractable.
    Class<Selectable>(L, "Selectable")
        .base<Component>()
        .property("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .property("targetGraphic", &Selectable::targetGraphic, &Selectable::setTargetGraphic)
        .method("IsInteractable", &Selectable::isInteractable);
    // onClick has no setter, so a script can add and remove listeners but cannot replace the event
    // itself.
    Class<Button>(L, "Button")
        .base<Selectable>()
        .property("onClick", event(&Button::onClick))
        .method("Press", &Button::press);
    Class<ToggleGroup>(L, "ToggleGroup")
        .base<Component>()
        .property("allowSwitchOff", &ToggleGroup::allowSwitchOff, &ToggleGroup::setAllowSwitchOff)
        .method("AnyTogglesOn", &ToggleGroup::anyTogglesOn)
        .method("ActiveToggles", &ToggleGroup::activeToggles)
        .method("SetAllTogglesOff", &ToggleGroup::setAllTogglesOff);
    // Scripts can change the state in two ways: by assigning isOn, which calls setIsOn, or with
    // SetIsOnWithoutNotify, which calls the separate setIsOnWithoutNotify.
    Class<Toggle>(L, "Toggle")
        .base<Selectable>()
        .property("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .property("group", &Toggle::group, &Toggle::setGroup)
        .property("graphic", &Toggle::graphic, &Toggle::setGraphic)
        .property("onValueChanged", event(&Toggle::onValueChanged))
        .method("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
    // value and normalizedValue each have their own setter, as do the limits, so script
    // assignments go through Slider's code, unlike the scene fields that fill the members
    // directly.
    Class<Slider>(L, "Slider")
        .base<Selectable>()
        .property("minValue", &Slider::minValue, &Slider::setMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property("value", &Slider::value, &Slider::setValue)
        .property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue)
        .property("direction", &Slider::direction,
                  [](Slider& s, Slider::Direction d) {
                      // A number outside the enum leaves the direction unchanged and raises no
                      // error here.
                      if (inRange(d, Slider::Direction::TopToBottom)) s.setDirection(d);
                  })
        .property("fillRect", &Slider::fillRect, &Slider::setFillRect)
        .property("handleRect", &Slider::handleRect, &Slider::setHandleRect)
        .property("onValueChanged", event(&Slider::onValueChanged))
        .method("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
    // The scroll position can be set as a whole through normalizedPosition or one axis at a time
    // through the two properties after it.
    Class<ScrollRect>(L, "ScrollRect")
        .base<Component>()
        .property("content", &ScrollRect::content, &ScrollRect::setContent)
        .property("viewport", &ScrollRect::viewport, &ScrollRect::setViewport)
        .property("horizontal", &ScrollRect::horizontal, &ScrollRect::setHorizontal)
        .property("vertical", &ScrollRect::vertical, &ScrollRect::setVertical)
        .property("movementType", &ScrollRect::movementType,
                  [](ScrollRect& s, ScrollRect::MovementType m) {
                      if (inRange(m, ScrollRect::MovementType::Clamped)) s.setMovementType(m);
                  })
        .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
        .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::setHorizontalNormalizedPosition)
        .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::setVerticalNormalizedPosition)
        .property("onValueChanged", event(&ScrollRect::onValueChanged));
    // The option list itself is not handed to scripts: they read it through optionCount and
    // GetOptionText, and change it through AddOptions and ClearOptions.
    Class<Dropdown>(L, "Dropdown")
        .base<Selectable>()
        .property("value", &Dropdown::value, &Dropdown::setValue)
        .property("captionText", &Dropdown::captionText, &Dropdown::setCaptionText)
        .property("captionImage", &Dropdown::captionImage, &Dropdown::setCaptionImage)
        .property("optionCount", [](const Dropdown& d) { return static_cast<int>(d.options().size()); })
        .property("isExpanded", &Dropdown::isExpanded)
        .property("onValueChanged", event(&Dropdown::onValueChanged))
        .method("AddOptions", &Dropdown::addOptions)
        .method("ClearOptions", &Dropdown::clearOptions)
        .method("GetOptionText",
                [](const Dropdown& d, int index) {
                    // Bound by reference so that looking up one text does not copy the list.
                    const auto& options = d.options();
                    // Indices count from 0. With three options, 0 to 2 return a text, while -1 and
                    // 3 return an empty string instead of reading outside the list. The sign is
                    // tested before the cast to size_t, which would turn a negative index into a
                    // huge one.
                    return index >= 0 && index < static_cast<int>(options.size())
                               ? options[static_cast<size_t>(index)].text
                               : std::string();
                })
        .method("SetValueWithoutNotify", &Dropdown::setValueWithoutNotify)
        .method("RefreshShownValue", &Dropdown::refreshShownValue)
        .method("Show", &Dropdown::show)
        .method("Hide", &Dropdown::hide);
    // isFocused is read-only; scripts ask for a change of focus through ActivateInputField and
    // DeactivateInputField. There are two separate events, onValueChanged and onEndEdit, each with
    // its own listeners and ids.
    Class<InputField>(L, "InputField")
        .base<Selectable>()
        .property("text", &InputField::text, &InputField::setText)
        .property("characterLimit", &InputField::characterLimit, &InputField::setCharacterLimit)
        .property("textComponent", &InputField::textComponent, &InputField::setTextComponent)
        .property("placeholder", &InputField::placeholder, &InputField::setPlaceholder)
        .property("readOnly", &InputField::readOnly, &InputField::setReadOnly)
        .property("isFocused", &InputField::isFocused)
        .property("onValueChanged", event(&InputField::onValueChanged))
        .property("onEndEdit", event(&InputField::onEndEdit))
        .method("ActivateInputField", &InputField::activate)
        .method("DeactivateInputField", &InputField::deactivate);
}

// Run this once the classes used as bases from outside the UI, such as Component, have been bound.
void registerUiBindings(lua_State* L) {
    registerUiComponents();
    // Events come first, so the class that the widgets' event properties return is already bound
    // when those properties are set up.
    bindUiEvents(L);
    // Graphics precede widgets because widget properties such as targetGraphic and captionText
    // hand graphics to scripts.
    bindUiGraphics(L);
    bindUiWidgets(L);
}

}  // namespace fern::lua
