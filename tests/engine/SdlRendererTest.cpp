#include "engine/backends/sdl2/SdlRenderer.h"

#include "engine/backends/sdl2/PngWriter.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/render/Texture2D.h"
#include "support/TempFolder.h"
#include "support/engine/PixelChecks.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using engine::Color4B;
using engine::DrawList;
using engine::DrawVertex;
using engine::Image;
using engine::Rect;
using engine::RenderView;
using engine::SdlRenderer;
using engine::Size;
using engine::Vec2;
using namespace testsupport;

void quad(DrawList& list, const engine::Texture2D* texture, const Rect& r, Color4B color) {
    DrawVertex v[4];
    const Vec2 corners[4] = {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                             Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())};
    const float u[4] = {0, 1, 0, 1};
    const float vv[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].u = u[i];
        v[i].v = vv[i];
        v[i].color = color;
    }
    list.addQuad(texture, v);
}

const Color4B kClearColor(0, 0, 0, 255);

class SdlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SdlRenderer::createOffscreen(64, 48, &error);
        ASSERT_TRUE(renderer) << error;
    }
    Image frame() {
        Image image;
        EXPECT_TRUE(renderer->readPixels(&image));
        return image;
    }

    std::string error;
    std::unique_ptr<SdlRenderer> renderer;
    RenderView view{"", Size(64, 48)};
    DrawList list;
};

TEST_F(SdlRendererTest, SolidTrianglesLandInDesignPointsFromTheBottomLeft) {
    quad(list, nullptr, Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255));
    renderer->render(list, view, kClearColor);
    const Image image = frame();
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    EXPECT_TRUE(pixelsAre(image, {
                                     {5, 43, kRed},    // 5 up from the bottom row
                                     {5, 30, kBlack},  // above it
                                     {15, 43, kBlack},
                                 }));
    EXPECT_EQ(renderer->getDrawCallCount(), 1);
}

TEST_F(SdlRendererTest, TexturesKeepTheirOrientationAndBlendByAlpha) {
    // Top half red, bottom half blue, as a picture file stores it.
    Image picture = solidImage(8, 8, kBlue);
    fillRect(picture, 0, 0, 8, 4, kRed);
    auto texture = engine::Texture2D::create(picture);
    quad(list, texture.get(), Rect(10, 10, 8, 8), Color4B(255, 255, 255, 255));
    // Half-transparent white over the left half of the frame.
    quad(list, nullptr, Rect(0, 0, 32, 48), Color4B(255, 255, 255, 128));
    renderer->render(list, view, kClearColor);
    const Image image = frame();
    // Frame rows counted from the top: the quad covers rows 30..37.
    EXPECT_EQ(pixelAt(image, 40, 10).r, 0);
    const Rgba top = pixelAt(image, 14, 31);
    const Rgba bottom = pixelAt(image, 14, 36);
    EXPECT_EQ(top.r, 255) << describe(top);
    EXPECT_NEAR(top.g, 128, 2) << describe(top);
    EXPECT_NEAR(bottom.r, 128, 2) << describe(bottom);
    EXPECT_EQ(bottom.b, 255) << describe(bottom);
    const Rgba veiled = pixelAt(image, 5, 5);
    EXPECT_NEAR(veiled.r, 128, 2) << describe(veiled);
}

TEST_F(SdlRendererTest, ClipRectanglesNestAndCutTriangles) {
    list.pushClip(Rect(0, 0, 20, 48));
    list.pushClip(Rect(10, 0, 40, 48));  // within the first: 10..20
    quad(list, nullptr, Rect(0, 0, 64, 48), Color4B(0, 255, 0, 255));
    list.popClip();
    list.popClip();
    renderer->render(list, view, kClearColor);
    const Image image = frame();
    EXPECT_TRUE(pixelsAre(image, {{5, 20, kBlack}, {15, 20, kGreen}, {25, 20, kBlack}}));

    // Pictures are cut the same way, a scroll view's content for one.
    list.clear();
    auto texture = engine::Texture2D::create(solidImage(8, 8, kBlue));
    list.pushClip(Rect(0, 0, 64, 10));
    quad(list, texture.get(), Rect(0, 0, 64, 48), Color4B(255, 255, 255, 255));
    list.popClip();
    renderer->render(list, view, kClearColor);
    const Image cut = frame();
    EXPECT_TRUE(pixelsAre(cut, {{30, 45, kBlue}, {30, 30, kBlack}}));
}

TEST_F(SdlRendererTest, ShowAllPlacesTheDesignAreaBetweenBorders) {
    // 32x32 points in a 64x48 frame: 1.5 pixels per point, 8-pixel borders.
    ASSERT_TRUE(view.setDesignResolutionSize(32, 32, engine::ResolutionPolicy::ShowAll));
    // Drawn past the design area on every side: the borders stay clear.
    quad(list, nullptr, Rect(-10, -10, 52, 52), Color4B(255, 0, 0, 255));
    quad(list, nullptr, Rect(0, 0, 4, 4), Color4B(0, 0, 255, 255));
    renderer->render(list, view, kClearColor);
    const Image image = frame();
    EXPECT_TRUE(pixelsAre(image, {{4, 24, kBlack}, {60, 24, kBlack}, {32, 24, kRed}}));
    // The design's bottom-left 4x4 points are 6x6 pixels from (8, 42).
    EXPECT_TRUE(pixelsAre(image, {{9, 46, kBlue}, {13, 43, kBlue}, {15, 40, kRed}}));
    // And a touch there maps back to the same design point.
    const Vec2 p = view.convertFramePointToDesign(view.convertDesignPointToFrame(Vec2(3, 29)));
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.y, 29, 1e-4);
}

TEST_F(SdlRendererTest, ChangedPixelsAndFrameSizeAreFollowed) {
    auto texture = engine::Texture2D::create(solidImage(4, 4, kRed));
    quad(list, texture.get(), Rect(0, 0, 4, 4), Color4B(255, 255, 255, 255));
    renderer->render(list, view, kClearColor);
    EXPECT_EQ(pixelAt(frame(), 1, 46), kRed);
    // New pixels of another size, as a label's new text brings.
    texture->setImage(solidImage(2, 2, kGreen));
    renderer->render(list, view, kClearColor);
    EXPECT_EQ(pixelAt(frame(), 1, 46), kGreen);
    EXPECT_EQ(renderer->getTextureCount(), 1u);

    view.setFrameSize(Size(20, 10));
    renderer->render(list, view, kClearColor);
    const Image small = frame();
    EXPECT_EQ(small.width, 20);
    EXPECT_EQ(small.height, 10);
    EXPECT_EQ(pixelAt(small, 1, 8), kGreen);
}

// A picture is held once: the renderer has it, so the texture lets go of
// its pixels, and makes them again only for a renderer that has no copy.
TEST_F(SdlRendererTest, UploadedPicturesAreHeldOnce) {
    int decoded = 0;
    auto picture = engine::Texture2D::createLazy(4, 4, [&decoded](Image* out, std::string*) {
        ++decoded;
        *out = solidImage(4, 4, kBlue);
        return true;
    });
    auto text = engine::Texture2D::create(solidImage(4, 4, kRed));
    quad(list, picture.get(), Rect(0, 0, 4, 4), Color4B(255, 255, 255, 255));
    quad(list, text.get(), Rect(8, 0, 4, 4), Color4B(255, 255, 255, 255));
    renderer->render(list, view, kClearColor);
    EXPECT_TRUE(pixelsAre(frame(), {{1, 46, kBlue}, {9, 46, kRed}}));
    EXPECT_FALSE(picture->hasPixels());
    EXPECT_TRUE(text->hasPixels()) << "pixels made in memory have no file to come back from";
    renderer->render(list, view, kClearColor);
    EXPECT_EQ(decoded, 1);

    // A new renderer (the window's renderer made again) draws the same.
    renderer = SdlRenderer::createOffscreen(64, 48, &error);
    ASSERT_TRUE(renderer) << error;
    renderer->render(list, view, kClearColor);
    EXPECT_TRUE(pixelsAre(frame(), {{1, 46, kBlue}, {9, 46, kRed}}));
    EXPECT_EQ(decoded, 2);
    EXPECT_FALSE(picture->hasPixels());
}

// The offscreen renderer has a picture decoded straight into its texture,
// never into an image of the picture's own; dropping its textures makes it
// decode them again for the next frame, the same.
TEST_F(SdlRendererTest, PicturesAreDecodedStraightIntoTheTexture) {
    int intoImage = 0, intoRows = 0;
    auto picture = engine::Texture2D::createLazy(
        4, 4,
        [&intoImage](Image* out, std::string*) {
            ++intoImage;
            *out = solidImage(4, 4, kBlue);
            return true;
        },
        [&intoRows](const engine::PixelRows& rows, std::string*) {
            ++intoRows;
            for (int y = 0; y < rows.height; ++y) {
                for (int x = 0; x < rows.width; ++x) {
                    uint8_t* p = rows.row(y) + x * 4;
                    p[0] = kBlue.r;
                    p[1] = kBlue.g;
                    p[2] = kBlue.b;
                    p[3] = kBlue.a;
                }
            }
            return true;
        },
        1.0f);
    quad(list, picture.get(), Rect(0, 0, 4, 4), Color4B(255, 255, 255, 255));
    renderer->render(list, view, kClearColor);
    EXPECT_TRUE(pixelsAre(frame(), {{1, 46, kBlue}, {3, 44, kBlue}}));
    EXPECT_EQ(intoRows, 1);
    EXPECT_EQ(intoImage, 0);
    EXPECT_FALSE(picture->hasPixels());
    renderer->render(list, view, kClearColor);
    EXPECT_EQ(intoRows, 1) << "kept for the next frame";

    renderer->dropTextures();
    EXPECT_EQ(renderer->getTextureCount(), 0u);
    EXPECT_TRUE(pixelsAre(frame(), {{1, 46, kBlue}})) << "the frame drawn stays";
    renderer->render(list, view, kClearColor);
    EXPECT_TRUE(pixelsAre(frame(), {{1, 46, kBlue}, {3, 44, kBlue}}));
    EXPECT_EQ(intoRows, 2);
    EXPECT_EQ(intoImage, 0);
}

TEST_F(SdlRendererTest, WritesTheFrameAsPng) {
    quad(list, nullptr, Rect(0, 0, 32, 48), Color4B(0, 0, 255, 255));
    renderer->render(list, view, kClearColor);
    TempFolder dir;
    const std::string path = dir.path() + "/frame.png";
    ASSERT_TRUE(renderer->writePng(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image back;
    engine::SdlImageDecoder decoder;
    ASSERT_TRUE(decoder.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               &back, &error))
        << error;
    EXPECT_EQ(back.rgba, frame().rgba);

    EXPECT_FALSE(renderer->writePng(dir.path() + "/no/such/folder/frame.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// The frame read back into rows wider than its pixels (a PNG's, each led
// by a filter byte) fills the pixels and nothing between them; rows of
// another size are refused.
TEST_F(SdlRendererTest, ReadsTheFrameIntoRowsOfItsSize) {
    quad(list, nullptr, Rect(0, 0, 32, 48), Color4B(0, 0, 255, 255));
    quad(list, nullptr, Rect(32, 0, 32, 24), Color4B(255, 0, 0, 255));
    renderer->render(list, view, kClearColor);
    int width = 0, height = 0;
    ASSERT_TRUE(renderer->frameSize(&width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    engine::PngWriter::Rows rows(width, height);
    ASSERT_TRUE(renderer->readPixels(rows.pixels()));
    const Image expected = frame();
    for (int y = 0; y < height; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(rows.bytes()[y * rows.pixels().pitch], 0) << "the filter byte";
        EXPECT_EQ(std::memcmp(rows.pixels().row(y), expected.pixel(0, y), 64 * 4), 0);
    }
    for (const auto& size : {std::make_pair(63, 48), std::make_pair(64, 49)}) {
        engine::PngWriter::Rows other(size.first, size.second);
        EXPECT_FALSE(renderer->readPixels(other.pixels()));
    }
}

TEST(SdlRendererOffscreenTest, RefusesAnEmptyFrame) {
    std::string error;
    EXPECT_FALSE(SdlRenderer::createOffscreen(0, 10, &error));
    EXPECT_NE(error.find("0x10"), std::string::npos) << error;
}

}  // namespace
