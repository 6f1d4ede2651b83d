// One whole headless frame through the frame loop: a scene of solid and
// nine-slice sprites and a label, drawn by the software renderer at two
// pixels per point, against a reference picture the test paints itself.
#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderView.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace testsupport;

const Rgba kGrey{40, 40, 40, 255};

class RenderedFrameTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        std::string error;
        renderer = engine::SdlRenderer::createOffscreen(64, 96, &error);
        ASSERT_TRUE(renderer) << error;
        director.setFrameSize(Size(64, 96));
        director.getRenderView()->setDesignResolutionSize(32, 48,
                                                          engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(2.0f);
        director.setRenderer(renderer.get());
    }
    void TearDown() override { engine::TextureCache::getInstance().removeAllTextures(); }
    engine::Director& director = engine::Director::getInstance();
    TempFolder dir;
    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(RenderedFrameTest, FrameMatchesItsReferencePicture) {
    // Pictures at 2 pixels per point: an 8x8 red key is 4x4 points.
    ASSERT_TRUE(writePicture(dir.path() + "/red.png", solidImage(8, 8, kRed)));
    ASSERT_TRUE(writePicture(dir.path() + "/blue.png", solidImage(4, 4, kBlue)));
    // The panel: 12x12 pixels, 4-pixel white corners and edges, green centre.
    Image panel = solidImage(12, 12, kWhite);
    fillRect(panel, 4, 4, 4, 4, kGreen);
    ASSERT_TRUE(writePicture(dir.path() + "/panel.png", panel));

    auto scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(40, 40, 40, 255)));
    auto red = engine::Sprite::create("red.png");
    red->setPosition(6, 6);  // centre anchor: 4..8 points
    scene->addChild(red);
    auto blue = engine::Sprite::create("blue.png");
    blue->setAnchorPoint(Vec2(0, 0));
    blue->setPosition(20, 4);
    blue->setScale(3.0f);  // 2x2 points scaled to 6x6: 20..26, 4..10
    scene->addChild(blue);
    auto nine = engine::Scale9Sprite::create("panel.png");
    nine->setAnchorPoint(Vec2(0, 0));
    nine->setPosition(4, 14);
    nine->setContentSize(Size(24, 10));  // 2-point borders, a 20x6 green centre
    scene->addChild(nine);
    auto label = engine::Label::createWithSystemFont("Hi", "Verdana-Bold", 8);
    ASSERT_TRUE(label);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setAnchorPoint(Vec2(0, 1));
    label->setPosition(2, 46);
    scene->addChild(label);
    director.runWithScene(scene);
    engine::HeadlessLoop loop(director);
    loop.stepFrame();

    // Text is drawn at the frame's 2 pixels per point, not scaled up.
    ASSERT_TRUE(label->getTexture());
    EXPECT_FLOAT_EQ(label->getTexture()->getContentScale(), 2.0f);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(), 2 * label->getContentSize().height);
    const Rect box = label->getBoundingBox();
    EXPECT_GT(box.size.width, 0);
    EXPECT_GT(box.size.height, 0);
    EXPECT_EQ(box.origin.x, 2);
    EXPECT_FLOAT_EQ(box.getMaxY(), 46);

    // The reference, painted in frame pixels (2 per point, y down).
    Image reference = solidImage(64, 96, kGrey);
    auto paint = [&](float x, float y, float w, float h, Rgba c) {
        fillRect(reference, static_cast<int>(x * 2), static_cast<int>((48 - y - h) * 2),
                 static_cast<int>(w * 2), static_cast<int>(h * 2), c);
    };
    paint(4, 4, 4, 4, kRed);
    paint(20, 4, 6, 6, kBlue);
    paint(4, 14, 24, 10, kWhite);
    paint(6, 16, 20, 6, kGreen);

    Image frame;
    ASSERT_TRUE(renderer->readPixels(&frame));
    const std::string out = std::string(VOCALINO_BINARY_DIR) + "/RenderedFrameTest";
    writePicture(out + "-frame.png", frame);
    writePicture(out + "-reference.png", reference);

    // Outside the label the frame is the reference, pixel for pixel.
    int differing = 0, inked = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Vec2 point(x / 2.0f + 0.25f, 48 - y / 2.0f - 0.25f);
            const Rgba got = pixelAt(frame, x, y);
            if (box.containsPoint(point)) {
                // Yellow ink on grey: red and green rise together, blue not.
                if (got.r > 120 && std::abs(got.r - got.g) < 8 && got.b < 60) ++inked;
                continue;
            }
            if (!(got == pixelAt(reference, x, y))) {
                if (++differing <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << describe(got)
                                  << ", reference " << describe(pixelAt(reference, x, y));
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 10);

    // Nothing changed: the next frame is not drawn again.
    const unsigned long drawn = director.getDrawnFrames();
    loop.stepFrames(3);
    EXPECT_EQ(director.getDrawnFrames(), drawn);
    label->setString("Hey");
    loop.stepFrame();
    EXPECT_EQ(director.getDrawnFrames(), drawn + 1);
}

}  // namespace
