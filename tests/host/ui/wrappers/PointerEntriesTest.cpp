/*
 * Checks, for four host handler types, that the pointer entries a handler reports are the ones it
 * overrides. The helper attaches a new component of the given type and compares its entry mask
 * twice: with the mask worked out from the type's overrides and with a mask written out in the
 * test.
 */
#include <gtest/gtest.h>

#include "WrapperTestSupport.h"
#include "engine/ui/PointerEventData.h"
#include "host/ui/ButtonEffectFunction.h"
#include "host/ui/DragEventListener.h"
#include "host/ui/LoopScroll.h"
#include "host/ui/UIDropDownBehaviour.h"

namespace fern::host::test {
namespace {

using PointerEntriesTest = WrapperTest;

template <class T>
void expectDeclaredEntries(SceneObject* object, uint16_t expected) {
    T* handler = object->addComponent<T>();
    // The first comparison catches a reported mask that drifts from the overrides; the second
    // catches both changing together, which the first would let pass.
    EXPECT_EQ(handler->pointerEntries(), overriddenPointerEntries<T>())
        << T::staticType().name << " declares other entries than it overrides";
    EXPECT_EQ(handler->pointerEntries(), expected) << T::staticType().name;
}

TEST_F(PointerEntriesTest, EachHostHandlerDeclaresTheEntriesItOverrides) {
    constexpr uint16_t kDrags = kBeginDragEntry | kDragEntry | kEndDragEntry;
    expectDeclaredEntries<Game::DragEventListener>(uiObject("Drag"), kDrags | kDownEntry | kUpEntry);
    expectDeclaredEntries<ButtonEffectFunction>(uiObject("Effect"), kDownEntry | kUpEntry);
    expectDeclaredEntries<Game::UIDropDownBehaviour>(uiObject("Choice"), kDownEntry);
    // The list's drag entries do nothing, and still hide the drags from handlers further up.
    expectDeclaredEntries<LoopScrollView::LoopScroll>(uiObject("List"), kDrags);
}

}  // namespace
}  // namespace fern::host::test
