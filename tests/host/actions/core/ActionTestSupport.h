#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/actions/AcAction.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// A headless engine stepped with exact frame times. Times are binary fractions, so that sums and
// differences of them are exact in single precision and the clock's arithmetic can be checked exactly.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<Engine>(dir.path()); }
    void TearDown() override { engine.reset(); }

    SceneObject* object(const char* name = "target", bool ui = false) {
        return SceneObject::create(name, ui);
    }
    // One engine frame of `dt` seconds (scaled by the time scale).
    void frame(double dt) { engine->step(dt); }
    // One frame, then one time step of the action, as its host would do in that frame.
    void tick(Game::AcAction& action, double dt) {
        frame(dt);
        action.update();
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
};

}  // namespace fern::host::test
