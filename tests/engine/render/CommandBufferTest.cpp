/*
 * Renders one camera against a device that records its work, then reads back the blits, clears and
 * mesh draws to check command buffers, image hooks and direct draws. The buffer tests record
 * commands first, attach the buffer to a camera event by pointer, and then call render(), which
 * plays it at that event. The pool of temporary textures is shared state, so tests that use it
 * expect a count of 0 in use once the camera has finished.
 */
#include "engine/render/CommandBuffer.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "RenderTestSupport.h"

namespace fern::test {
namespace {

class CommandBufferTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        shader = render->shaders().add("Test/Effect", {}, 4000, 3);
        material = std::make_unique<Material>(shader, "effect");
    }
    Shader* shader = nullptr;
    std::unique_ptr<Material> material;
};

TEST_F(CommandBufferTest, RunsAtItsEventOnTheCameraImageAndReturnsItsTemporaries) {
    Camera* camera = makeCamera("cam");
    CommandBuffer buffer("effect");
    using Id = RenderTargetIdentifier;
    // Half of the 1000 by 500 screen each way, so a recorded width of 500 tells the temporary from
    // the screen.
    buffer.getTemporaryRT("_Half", 500, 250, 0, FilterMode::Bilinear, RenderTextureFormat::R8);
    buffer.setRenderTarget(Id::temporary("_Half"));
    buffer.clearRenderTarget(false, true, Color::white());
    buffer.blit(Id::cameraTarget(), Id::temporary("_Half"), material.get(), 1);
    buffer.setGlobalTexture("_HalfTex", Id::temporary("_Half"));
    buffer.blit(Id::cameraTarget(), Id::cameraTarget(), material.get(), 2);
    // "_Half" is not released: the run returns it.
    camera->addCommandBuffer(CameraEvent::AfterImageEffectsOpaque, &buffer);
    camera->render();
    ASSERT_EQ(device->blits().size(), 2u);
    EXPECT_EQ(device->blits()[0].pass, 1);
    EXPECT_EQ(device->blits()[0].width, 500);
    EXPECT_EQ(device->blits()[0].destinationFormat, RenderTextureFormat::R8);
    EXPECT_EQ(device->blits()[1].destinationId, 0);  // the camera draws to the screen
    ASSERT_EQ(device->clears().size(), 1u);
    // The clear and the first blit must hit the same texture, which shows that both commands
    // resolve the name "_Half" to one temporary within a run.
    EXPECT_EQ(device->clears()[0].targetId, device->blits()[0].destinationId);
    EXPECT_EQ(Shader::getGlobalTexture("_HalfTex")->width(), 500);
    EXPECT_EQ(render->temporaries().inUse(), 0u);
    EXPECT_EQ(camera->commandBuffers(CameraEvent::AfterImageEffectsOpaque).size(), 1u);
    EXPECT_TRUE(camera->commandBuffers(CameraEvent::AfterDepthTexture).empty());
    camera->removeCommandBuffer(CameraEvent::AfterImageEffectsOpaque, &buffer);
    // The records add up over renders, so without this the two blits of the first render would
    // hide whether the removal worked.
    device->clearRecords();
    camera->render();
    EXPECT_TRUE(device->blits().empty());
}

TEST_F(CommandBufferTest, DrawsAMeshIntoSeveralTargetsAtOnce) {
    Camera* camera = makeCamera("cam");
    Mesh triangle("tri");
    // One oversized triangle covers the whole square from -1 to 1: its long edge x + y = 2 just
    // touches the corner (1, 1).
    triangle.vertices = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
    triangle.indices = {0, 1, 2};
    CommandBuffer buffer("mrt");
    using Id = RenderTargetIdentifier;
    buffer.getTemporaryRT("_A", 100, 50, 0, FilterMode::Point, RenderTextureFormat::ARGBHalf);
    buffer.getTemporaryRT("_B", 100, 50, 0, FilterMode::Point, RenderTextureFormat::RHalf);
    buffer.getTemporaryRT("_D", 100, 50, 24, FilterMode::Point, RenderTextureFormat::Depth);
    buffer.setRenderTarget({Id::temporary("_A"), Id::temporary("_B")}, Id::temporary("_D"));
    buffer.drawMesh(&triangle, material.get(), 0);
    camera->addCommandBuffer(CameraEvent::AfterDepthTexture, &buffer);
    camera->render();
    ASSERT_EQ(device->meshDraws().size(), 1u);
    const DrawMeshCommand& draw = device->meshDraws()[0];
    EXPECT_EQ(draw.colorTargetIds.size(), 2u);
    // Id 0 stands for the screen, so a depth target with another id is a texture of its own.
    EXPECT_NE(draw.depthTargetId, 0);
    EXPECT_EQ(draw.indexCount, 3);
    EXPECT_EQ(draw.width, 100);
    EXPECT_EQ(render->temporaries().inUse(), 0u);
}

TEST_F(CommandBufferTest, ADestroyedBufferIsSkippedAndBadMeshesAreRefused) {
    Camera* camera = makeCamera("cam");
    auto buffer = std::make_unique<CommandBuffer>("gone");
    buffer->blit(RenderTargetIdentifier::cameraTarget(), RenderTargetIdentifier::cameraTarget(), material.get(), 0);
    camera->addCommandBuffer(CameraEvent::AfterImageEffectsOpaque, buffer.get());
    // The camera still holds the pointer it was given, so the object is released before its memory
    // goes and render() has to skip the entry.
    releaseObject(*buffer);
    buffer.reset();
    camera->render();
    EXPECT_TRUE(device->blits().empty());
    Mesh broken("broken");
    broken.vertices = {{0, 0, 0}};
    broken.indices = {0, 1, 2};
    RenderTexture* none = nullptr;
    // With a single vertex, 0 is the last valid index, so 1 and 2 are refused. The target is null
    // as well, and the log check below ties the refusal to the mesh.
    EXPECT_FALSE(Graphics::drawMesh(broken, *material, 0, std::span<RenderTexture* const>(&none, 1)));
    EXPECT_TRUE(log.contains("indices past its vertices"));
}

TEST_F(CommandBufferTest, OpaqueHooksSeeTheImageBeforeTheEndOfRenderHooks) {
    Camera* camera = makeCamera("cam");
    std::vector<std::string> order;
    // The final hook is added first on purpose: the order seen below must come from the stage of
    // each hook, not from the order of registration.
    camera->addRenderImageHook([&](RenderTexture* s, RenderTexture* d) {
        order.push_back("final");
        Graphics::blit(s, d);
    });
    camera->addOpaqueImageHook([&](RenderTexture* s, RenderTexture* d) {
        order.push_back("opaque");
        // The final hook still has to read this result, so the opaque stage gets a texture and not
        // null, which would mean the screen.
        EXPECT_NE(d, nullptr);
        Graphics::blit(s, d, material.get(), 0);
    });
    camera->render();
    EXPECT_EQ(order, (std::vector<std::string>{"opaque", "final"}));
    EXPECT_EQ(render->temporaries().inUse(), 0u);
}

}  // namespace
}  // namespace fern::test
