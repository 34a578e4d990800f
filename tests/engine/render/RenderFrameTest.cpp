/*
 * Steps an engine on the null device, or renders a single camera directly, then compares the
 * passes, blits and events the device recorded with what the cameras, target textures and image
 * hooks should have produced. Records pile up from frame to frame by default, so a test that picks
 * passes by index has to know how many frames came before or clear the records first. The hooks
 * write what they were given into locals captured by reference, and the tests match those pointers
 * with the ids in the device's records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"

namespace fern::test {
namespace {

using RenderFrameTest = RenderTest;

// Keeps the order of recording, so one comparison checks both which cameras drew and in what
// sequence.
std::vector<std::string> cameraNames(const NullDevice& device) {
    std::vector<std::string> names;
    for (const CameraPass& p : device.passes())
        names.push_back(p.cameraName);
    return names;
}

// The cameras are made with depths 10, 20, -5 and 0, so creation order cannot pass for depth
// order: the expected order is -5, 0, 10, 20.
TEST_F(RenderFrameTest, EveryFrameRendersEnabledCamerasInDepthOrder) {
    makeCamera("Far", {}, 10);
    Camera* ui = makeCamera("UI", {}, 20);
    makeCamera("Back", {}, -5);
    RenderTexture target(64, 32, 0, RenderTextureFormat::ARGB32, "Minimap");
    Camera* minimap = makeCamera("Minimap", {}, 0);
    minimap->setTargetTexture(&target);
    // The rectangle is in fractions of the target: half of 64 and all of 32 gives the 32 x 32
    // viewport checked below.
    minimap->setRect({0, 0, 0.5f, 1});

    engine->step(0.1);
    EXPECT_EQ(cameraNames(*device), (std::vector<std::string>{"Back", "Minimap", "Far", "UI"}));
    const CameraPass& mini = device->passes()[1];
    EXPECT_EQ(mini.targetId, target.instanceId());
    EXPECT_EQ(mini.viewport, (PixelRect{0, 0, 32, 32}));
    EXPECT_TRUE(target.isCreated()) << "drawing into a texture creates it";
    // The UI camera has the greatest depth and so comes last. It has no target texture, which is
    // recorded as target id 0 with the whole 1000 x 500 screen as its viewport.
    EXPECT_EQ(device->passes()[3].targetId, 0);
    EXPECT_EQ(device->passes()[3].viewport, (PixelRect{0, 0, 1000, 500}));

    // Without this the second frame's passes would follow the first four. The frame counters are
    // not reset by it, which is why both read 2 further down.
    device->clearRecords();
    ui->setEnabled(false);
    engine->step(0.1);
    EXPECT_EQ(cameraNames(*device), (std::vector<std::string>{"Back", "Minimap", "Far"}));
    EXPECT_EQ(device->framesEnded(), 2);
    EXPECT_EQ(render->framesRendered(), 2);
}

// A long headless run keeps only the last frame's records, so they cannot grow without end.
TEST_F(RenderFrameTest, TheNullDeviceCanKeepOnlyTheLastFramesRecords) {
    makeCamera("Main", {}, 0);
    for (int i = 0; i < 3; ++i)
        engine->step(0.1);
    EXPECT_EQ(device->passes().size(), 3u) << "every frame's records by default";
    device->clearRecords();
    device->keepOnlyTheLastFrame();
    for (int i = 0; i < 50; ++i)
        engine->step(0.1);
    EXPECT_EQ(cameraNames(*device), (std::vector<std::string>{"Main"}));
    // One camera pass and one frame end. The size is asserted because the next line reads index 1.
    ASSERT_EQ(device->events().size(), 2u);
    EXPECT_EQ(device->events()[1].kind, NullDevice::EventKind::EndFrame);
    // 3 frames before the switch and 50 after it: dropping records does not turn back the count.
    EXPECT_EQ(device->framesEnded(), 53);
}

TEST_F(RenderFrameTest, RenderImageHooksChainThroughTemporaryImages) {
    Camera* camera = makeCamera("Main");
    // The first hook blits with pass 1, so this shader needs more than the defaults give;
    // BlitRefusesMissingPasses shows that a shader added by name alone has no pass 1.
    Shader* shader = render->shaders().add("Hidden/Blur", {}, 2000, 2);
    Material blur(shader);
    std::vector<std::pair<RenderTexture*, RenderTexture*>> calls;
    camera->addRenderImageHook([&](RenderTexture* src, RenderTexture* dst) {
        calls.emplace_back(src, dst);
        Graphics::blit(src, dst, &blur, 1);
    });
    // The returned id is kept because the second half of the test removes this hook.
    int second = camera->addRenderImageHook([&](RenderTexture* src, RenderTexture* dst) {
        calls.emplace_back(src, dst);
        Graphics::blit(src, dst);
    });

    engine->step(0.1);
    ASSERT_EQ(calls.size(), 2u);
    RenderTexture* drawn = calls[0].first;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->width(), 1000);
    EXPECT_EQ(drawn->height(), 500);
    ASSERT_EQ(device->passes().size(), 1u);
    EXPECT_EQ(device->passes()[0].targetId, drawn->instanceId()) << "the camera draws into the hook's source";
    EXPECT_EQ(calls[1].first, calls[0].second) << "the first hook's result feeds the second";
    EXPECT_EQ(calls[1].second, nullptr) << "the last hook writes to the screen";

    ASSERT_EQ(device->blits().size(), 2u);
    const BlitCommand& first = device->blits()[0];
    EXPECT_EQ(first.sourceId, drawn->instanceId());
    EXPECT_EQ(first.materialId, blur.instanceId());
    EXPECT_EQ(first.shaderName, "Hidden/Blur");
    EXPECT_EQ(first.pass, 1);
    // The second hook passed on a null destination and no material, and both are recorded as id 0.
    EXPECT_EQ(device->blits()[1].destinationId, 0);
    EXPECT_EQ(device->blits()[1].materialId, 0);
    EXPECT_EQ(render->temporaries().inUse(), 0u) << "hook images go back to the pool";

    // Passes and blits come in frame order.
    using K = NullDevice::EventKind;
    std::vector<K> kinds;
    for (const auto& e : device->events())
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Camera, K::Blit, K::Blit, K::EndFrame}));

    // Next frame the pool lends the same images again.
    calls.clear();
    // The remaining hook is now both first and last, so it must receive the camera's image as
    // source and the screen, a null pointer, as destination.
    camera->removeRenderImageHook(second);
    engine->step(0.1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, drawn);
    EXPECT_EQ(calls[0].second, nullptr);
}

// A hook's source takes its size from the camera's target, 200 x 100, but its format from the HDR
// setting, not from the target's ARGB32. The source must be another texture than the target, since
// the hook reads one while it writes the other.
TEST_F(RenderFrameTest, TheLastHookWritesTheCamerasTargetTexture) {
    Camera* camera = makeCamera("Shot");
    RenderTexture target(200, 100, 24, RenderTextureFormat::ARGB32, "Shot");
    camera->setTargetTexture(&target);
    camera->setAllowHDR(true);
    RenderTexture* seenSource = nullptr;
    RenderTexture* seenDestination = nullptr;
    camera->addRenderImageHook([&](RenderTexture* src, RenderTexture* dst) {
        seenSource = src;
        seenDestination = dst;
    });
    // Renders this camera at once, without stepping the engine, and the hooks still run.
    camera->render();
    ASSERT_NE(seenSource, nullptr);
    EXPECT_EQ(seenDestination, &target);
    EXPECT_EQ(seenSource->width(), 200);
    EXPECT_EQ(seenSource->format(), RenderTextureFormat::DefaultHDR);
    EXPECT_NE(seenSource, &target);
}

// The refused blit has to come first, because the test then expects no blit on record at all. A
// null source is accepted in the second call, so the missing pass is what stops the first.
TEST_F(RenderFrameTest, BlitRefusesMissingPasses) {
    Material copy(render->shaders().add("Hidden/Copy"));
    RenderTexture dst(8, 8, 0);
    EXPECT_FALSE(Graphics::blit(nullptr, &dst, &copy, 1));
    EXPECT_TRUE(log.contains(LogLevel::Error, "has no pass 1"));
    EXPECT_TRUE(device->blits().empty());
    EXPECT_TRUE(Graphics::blit(nullptr, &dst, &copy, 0));
    EXPECT_TRUE(dst.isCreated());
    EXPECT_EQ(device->blits().back().destinationId, dst.instanceId());
}

}  // namespace
}  // namespace fern::test
