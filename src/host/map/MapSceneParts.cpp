/*
 * Switches between alternative objects, fits the ground picture to the camera, and lays out the
 * ground cells. Both ground parts divide lengths along the ground's depth by the sine of the
 * camera tilt, because a tilted view shortens them by that factor. The tilt therefore has to lie
 * between 0 and 180 degrees, both ends excluded.
 */
#include "host/map/MapSceneParts.h"

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "host/map/ColorGridBehaviour.h"

namespace fern::host {

namespace {

// Scene units per picture pixel of a sprite renderer's picture.
constexpr float kPixelsPerUnit = 100.0f;
// The ground cell picture measures 2.56 scene units.
constexpr float kCellPictureSize = 2.56f;
// The first rows lie under the HUD and get no ground cell.
constexpr int kRowsWithoutGround = 4;

}  // namespace

void MatRenderHolder::ShowObject(int index) {
    // The cast to int matters: compared as size_t, a negative index would turn huge and show the
    // first target instead of hiding all.
    if (index >= static_cast<int>(ObjectTargets.size())) {
        bool shown = false;
        for (const Ref<SceneObject>& target : ObjectTargets) {
            if (!target) continue;
            target->setActive(!shown);
            shown = true;
        }
        return;
    }
    for (size_t i = 0; i < ObjectTargets.size(); ++i)
        if (const Ref<SceneObject>& target = ObjectTargets[i])
            target->setActive(static_cast<int>(i) == index);
}

void GroundReSize::FreshSize(float cameraSize, float cameraRx) {
    transform()->setLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
    auto* picture = sceneObject()->getComponent<SpriteRenderer>();
    if (!picture || !picture->sprite) return;
    // A picture 1280 pixels high gives 12.8 units; a ValueHeight of 1000 cuts that to 10, and a
    // cameraSize of 5 then gives an x scale of 1.
    float h = static_cast<float>(picture->sprite->height()) / kPixelsPerUnit;
    if (ValueHeight > 0.0f && h > ValueHeight / 100.0f) h = ValueHeight / 100.0f;
    if (h <= 0.0f) return;
    const float s = std::sin(cameraRx / 180.0f * 3.1415927f);
    transform()->setLocalScale(Vector3(2.0f * cameraSize / h, 2.0f * cameraSize / h / s, 1.0f));
}

void GroundGridRoot::start() {
    if (m_colorGrid && pfb_grid) startRoutine(layOut());
}

Routine GroundGridRoot::layOut() {
    co_await nextFrame();
    // The grid may be gone after a frame: read it once, then work from the copies.
    const ColorGridBehaviour* grid = m_colorGrid.get();
    if (!grid) co_return;
    const int rows = grid->Rows;
    const int cols = grid->Cols;
    const float a = grid->ItemSizeLen;
    if (rows <= 0 || cols <= 0 || a <= 0.0f) co_return;
    const float s = std::sin(grid->CameraRotationX / 180.0f * 3.1415927f);
    // Centres the columns on OffsetX: 5 columns of size 2 around 0 start at -4 and end at 4.
    const float x0 = grid->OffsetX - a * static_cast<float>(cols - 1) / 2.0f;
    const float z0 = grid->OffsetZ - (a / s) * static_cast<float>(rows - 1) / 2.0f;
    const float k = a / kCellPictureSize;
    co_await nextFrame();
    // z0 counts the skipped rows too, so the remaining cells keep their places in the full grid.
    for (int i = kRowsWithoutGround; i < rows; ++i) {
        // Fetched anew for each row, as the template may have gone during the wait for the next
        // frame.
        const Template* cell = pfb_grid.get();
        if (!cell) co_return;
        for (int j = 0; j < cols; ++j) {
            SceneObject* made = instantiate(*cell, transform());
            if (!made) co_return;  // the template is broken: logged by instantiate
            Transform* t = made->transform();
            t->setLocalPosition(
                Vector3(x0 + a * static_cast<float>(j), 0.0f, z0 + (a / s) * static_cast<float>(i)));
            // Turned flat, the cell's local y runs along the ground's depth, which is why the tilt
            // stretch goes on the y scale.
            t->setLocalRotation(Quaternion::euler(Vector3(90.0f, 0.0f, 0.0f)));
            t->setLocalScale(Vector3(k, k / s, 1.0f));
        }
        co_await nextFrame();
    }
}

}  // namespace fern::host
