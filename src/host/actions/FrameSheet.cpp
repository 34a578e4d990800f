/*
 * Steps a material's main texture through equal vertical rows by moving its offset. awake() takes
 * the renderer's material and precomputes one y offset per row, and update() counts time and picks
 * from that table. A null material or an empty table marks a sheet that stays still, so update()
 * returns early for it.
 */
#include "host/actions/FrameSheet.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace fern::host {

void FrameSheet::awake() {
    Renderer* renderer = getComponent<Renderer>();
    mat = renderer ? renderer->material() : nullptr;
    if (!mat.alive()) {
        return;
    }
    // A count below 1 would divide by zero below, so the material is dropped and update() does
    // nothing.
    if (TexSheetCount < 1) {
        Log::warning("FrameSheet on " + sceneObject()->name() + ": TexSheetCount " +
                     std::to_string(TexSheetCount) + " is not a frame count, the sheet stays still");
        mat = nullptr;
        return;
    }
    // With 4 rows the offsets are 0.25, 0.5, 0.75 and 1.0, and the y scale is 0.25, one row's
    // height.
    const float count = static_cast<float>(TexSheetCount);
    sheetCoordinates.resize(static_cast<size_t>(TexSheetCount));
    for (int i = 0; i < TexSheetCount; ++i)
        sheetCoordinates[static_cast<size_t>(i)] = static_cast<float>(i + 1) / count;
    mat->setMainTextureScale({static_cast<float>(TexTilingVector), 1.0f / count});
}

void FrameSheet::update() {
    Material* material = mat.get();
    if (!material || sheetCoordinates.empty()) return;
    const float frameTime = TexSheetTotalTime / static_cast<float>(TexSheetCount);
    // Time is counted before the check and the remainder kept, so the rows change every frameTime seconds
    // whatever the frame rate, the first change frameTime after the start.
    timerSheet += Engine::current()->time().deltaTime();
    // A total time of 0 gives a frameTime of 0, so the row changes on every update.
    if (timerSheet >= frameTime) {
        timerSheet = frameTime > 0.0f ? timerSheet - frameTime : 0.0f;
        // With a frameTime of 0.25 and 0.6 on the timer, 0.35 is left, still a full step, so it is
        // dropped and only one row is taken.
        if (timerSheet >= frameTime)
            timerSheet = 0.0f;  // a long frame skips rows rather than racing after them
        const int count = static_cast<int>(sheetCoordinates.size());
        if (TexSheetRandom) {
            texOffset.y = sheetCoordinates[static_cast<size_t>(Random::range(0, count))];
        } else {
            // The index is one past the end after the last row, and wraps here before it is used.
            if (sheetIndex < 0 || sheetIndex >= count) sheetIndex = 0;
            texOffset.y = sheetCoordinates[static_cast<size_t>(sheetIndex)];
            ++sheetIndex;
        }
        material->setMainTextureScale(
            {static_cast<float>(TexTilingVector * texAutoDistDiv), 1.0f / static_cast<float>(count)});
    }
    material->setMainTextureOffset(texOffset);
}

}  // namespace fern::host
