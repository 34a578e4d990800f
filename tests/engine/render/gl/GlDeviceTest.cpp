#include "engine/render/gl/GlTestSupport.h"

namespace fern::test {
namespace {

TEST_F(GlRenderTest, DeviceNamesItself) {
    EXPECT_EQ(device->name(), "gl");
}

}  // namespace
}  // namespace fern::test
