/*
 * Turns PNG pictures into textures by three routes, from bytes, from bundle assets and from
 * resource files, and compares the pixels with a small picture whose bytes are known. PNG data is
 * built top row first while textures hold the bottom row first, so the expected pixels are flipped
 * before comparing. The resource test also loads sprites on top of the textures and checks that
 * repeated loads give back the same objects.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Resources.h"
#include "engine/core/TextAsset.h"
#include "engine/render/TextureResources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteResources.h"
#include "support/PngEncode.h"

namespace fern::test {
namespace {

// 2 x 3, top row first; every pixel distinct so a flipped or shifted row shows.
std::vector<uint8_t> picturePixels() {
    // Pixel i holds 10i, 10i + 1 and 10i + 2, from 0, 1, 2 up to 50, 51, 52: 18 bytes in all.
    std::vector<uint8_t> px;
    for (int i = 0; i < 6; ++i)
        px.insert(px.end(), {uint8_t(10 * i), uint8_t(10 * i + 1), uint8_t(10 * i + 2)});
    return px;
}

// Copies whole rows from the last to the first and leaves the order within a row alone. For the 2
// x 3 RGB picture a row is 6 bytes, so bytes 12 to 17 come out first, then 6 to 11, then 0 to 5.
// The rows must be packed without padding.
std::vector<uint8_t> bottomFirst(const std::vector<uint8_t>& topFirst, int width, int height, int channels) {
    std::vector<uint8_t> out;
    const size_t row = size_t(width) * size_t(channels);
    for (int y = height - 1; y >= 0; --y)
        out.insert(out.end(), topFirst.begin() + long(row * size_t(y)),
                   topFirst.begin() + long(row * size_t(y + 1)));
    return out;
}

class TextureResourcesTest : public RenderTest {
protected:
    // Needs the engine, since the path is relative to its resource root, so it can be called only
    // after SetUp. Missing folders are made on the way, and the stream closes at the end of the
    // statement, so the file can be loaded straight afterwards.
    void writeResource(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path file = engine->resources().root() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
};

TEST_F(TextureResourcesTest, PngBytesBecomeATextureOnTheDevice) {
    // The check below is for a rise of one, so uploads made earlier would not upset it.
    const int uploadsBefore = device->uploads();
    std::string error;
    auto opaque = textureFromPng(encodePng(2, 3, PNG_FORMAT_RGB, picturePixels()), "opaque", error);
    ASSERT_TRUE(opaque) << error;
    EXPECT_EQ(opaque->width(), 2);
    EXPECT_EQ(opaque->height(), 3);
    EXPECT_EQ(opaque->format(), TextureFormat::RGB24);
    EXPECT_EQ(opaque->name(), "opaque");
    EXPECT_EQ(opaque->pixels(), bottomFirst(picturePixels(), 2, 3, 3));
    EXPECT_EQ(device->uploads(), uploadsBefore + 1);

    // One pixel has no row order, so its bytes compare directly. The alpha channel is what makes
    // the format RGBA32 here, where the first picture became RGB24.
    auto clear = textureFromPng(encodePng(1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4}), "clear", error);
    ASSERT_TRUE(clear) << error;
    EXPECT_EQ(clear->format(), TextureFormat::RGBA32);
    EXPECT_EQ(clear->pixels(), (std::vector<uint8_t>{1, 2, 3, 4}));

    std::vector<uint8_t> cut = encodePng(2, 3, PNG_FORMAT_RGB, picturePixels());
    // Half the file still starts like a PNG but breaks off before its end, which must give an
    // error and no texture.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(textureFromPng(cut, "cut", error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

// Two assets are refused for different reasons: "broken" has the right type but contents that do
// not decode, while "notes" holds the same valid picture as "map1" and fails only because its type
// is Bytes.
TEST_F(TextureResourcesTest, BundleTexturesDecodeLikeFiles) {
    const std::vector<uint8_t> png = encodePng(2, 3, PNG_FORMAT_RGB, picturePixels());
    AssetBundleWriter writer;
    ASSERT_TRUE(writer.add("map1", AssetType::Texture, png));
    ASSERT_TRUE(writer.add("broken", AssetType::Texture, std::string_view("not a picture")));
    ASSERT_TRUE(writer.add("notes", AssetType::Bytes, png));
    auto load = AssetBundle::loadFromMemory(writer.toBytes(), "pictures");
    ASSERT_TRUE(load) << load.error;

    std::string error;
    auto texture = textureFromAsset(*load.bundle->loadAsset("map1"), error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->name(), "map1");
    EXPECT_EQ(texture->pixels(), bottomFirst(picturePixels(), 2, 3, 3));

    EXPECT_FALSE(textureFromAsset(*load.bundle->loadAsset("broken"), error));
    EXPECT_NE(error.find("texture 'broken'"), std::string::npos) << error;
    EXPECT_FALSE(textureFromAsset(*load.bundle->loadAsset("notes"), error));
    EXPECT_NE(error.find("not a texture"), std::string::npos) << error;
    load.bundle->unload(true);
}

TEST_F(TextureResourcesTest, ResourcesLoadPicturesAsTexturesAndSprites) {
    writeResource("BgTextures/map1.png", encodePng(2, 3, PNG_FORMAT_RGB, picturePixels()));
    // Starts with the PNG signature and then stops, so it looks like a picture until it is
    // decoded.
    writeResource("BgTextures/broken.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
    Resources& resources = engine->resources();
    addSpriteResources(resources);
    addSpriteResources(resources);  // the second adds nothing
    int calls = 0;
    // Counts the requests that reach it and returns nothing, so it never supplies an object
    // itself.
    const auto counting = [&calls](const std::filesystem::path&, const TypeInfo*, std::string&) {
        ++calls;
        return std::unique_ptr<Object>();
    };
    EXPECT_FALSE(resources.addLoaderOnce("sprites", counting)) << "the name is taken";
    EXPECT_TRUE(resources.addLoaderOnce("counting", counting));
    // If a second registration were accepted, the loader would be asked twice for a request and
    // the count at the end would come out too high.
    EXPECT_FALSE(resources.addLoaderOnce("counting", counting));

    std::string error;
    Texture2D* texture = resources.load<Texture2D>("BgTextures/map1", &error);
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->name(), "map1");
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 3);
    EXPECT_EQ(resources.load<Texture>("BgTextures/map1"), texture) << "cached, and found as its base type";

    Sprite* sprite = resources.load<Sprite>("BgTextures/map1", &error);
    ASSERT_NE(sprite, nullptr) << error;
    EXPECT_EQ(sprite->texture(), texture) << "the sprite shares the texture";
    // The sprite covers the whole 2 x 3 picture, starting at the origin.
    EXPECT_EQ(sprite->rect().x, 0);
    EXPECT_EQ(sprite->rect().y, 0);
    EXPECT_EQ(sprite->rect().width, 2);
    EXPECT_EQ(sprite->rect().height, 3);
    EXPECT_EQ(resources.load<Sprite>("BgTextures/map1"), sprite);

    EXPECT_EQ(resources.load("BgTextures/map1"), texture) << "untyped, a picture is its texture";
    // With the extension in the path the same file loads as a text asset holding its raw bytes. In
    // a PNG file the three letters follow one leading byte, hence the offset of 1.
    auto* text = dynamic_cast<TextAsset*>(resources.load("BgTextures/map1.png"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->bytes().substr(1, 3), "PNG");

    EXPECT_EQ(resources.load<Sprite>("BgTextures/broken", &error), nullptr);
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_EQ(resources.load<Texture2D>("BgTextures/missing", &error), nullptr);
    EXPECT_EQ(resources.load<Sprite>("BgTextures/missing", &error), nullptr);
    EXPECT_EQ(calls, 3) << "one counting loader, asked once per uncached load";
}

}  // namespace
}  // namespace fern::test
