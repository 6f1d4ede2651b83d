// Sprites, nine-slice sprites, colour layers, clipping and labels drawn into
// a real frame by the software renderer, and checked pixel by pixel.
#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ClippingRectangleNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeContext.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "support/TempFolder.h"
#include "support/engine/PixelChecks.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using namespace testsupport;

class SpriteDrawingTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        engine::TextureCache::getInstance().setContentScaleFactor(1.0f);
        std::string error;
        renderer = engine::SdlRenderer::createOffscreen(64, 48, &error);
        ASSERT_TRUE(renderer) << error;
        ASSERT_TRUE(writePicture(dir.path() + "/red.png", solidImage(8, 8, kRed)));
        ASSERT_TRUE(writePicture(dir.path() + "/blue.png", solidImage(8, 8, kBlue)));
        root = engine::Node::create();
    }
    void TearDown() override { root.reset(); }
    // Pixel (x, y) counted in points from the bottom left, as nodes are placed.
    Rgba at(const Image& image, int x, int y) const {
        return pixelAt(image, x, image.height - 1 - y);
    }
    ::testing::AssertionResult pointsAre(const Image& image,
                                         std::initializer_list<PixelCheck> checks) const {
        return pixelsAre(image, checks, Rows::FromBottom);
    }
    Image draw() {
        engine::DrawList list;
        root->visit(list, engine::AffineTransform::identity());
        renderer->render(list, view, Color4B(0, 0, 0, 255));
        Image image;
        EXPECT_TRUE(renderer->readPixels(&image));
        return image;
    }

    TempFolder dir;
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::RenderView view{"", Size(64, 48)};
    RefPtr<engine::Node> root;
};

TEST_F(SpriteDrawingTest, AnchorScaleAndOrderPlaceThePicture) {
    auto red = Sprite::create("red.png");
    auto blue = Sprite::create("blue.png");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->getContentSize(), Size(8, 8));
    EXPECT_EQ(red->getPictureFile(), "red.png");
    // Centre anchor: 8x8 around (10, 10), scaled twice: 6..14.
    red->setPosition(10, 10);
    red->setScale(2.0f);
    EXPECT_EQ(red->getBoundingBox(), Rect(2, 2, 16, 16));
    // Corner anchor: from (12, 12), drawn above the red one.
    blue->setAnchorPoint(Vec2(0, 0));
    blue->setPosition(12, 12);
    root->addChild(red, 1);
    root->addChild(blue, 2);
    Image image = draw();
    EXPECT_TRUE(pointsAre(image, {
                                     {3, 3, kRed},
                                     {1, 1, kBlack},
                                     {13, 13, kBlue},  // both cover it; blue is above
                                     {19, 19, kBlue},
                                     {21, 21, kBlack},
                                 }));

    // Lower z now: red covers the overlap.
    blue->setLocalZOrder(0);
    image = draw();
    EXPECT_TRUE(pointsAre(image, {{13, 13, kRed}, {19, 19, kBlue}}));
}

TEST_F(SpriteDrawingTest, PicturesAreSizedInPointsAtTheContentScaleFactor) {
    engine::TextureCache::getInstance().setContentScaleFactor(2.0f);
    auto red = Sprite::create("red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getContentSize(), Size(4, 4));
}

TEST_F(SpriteDrawingTest, ChangingThePictureKeepsPlaceAnchorScaleAndTag) {
    auto s = Sprite::create("red.png");
    s->setPosition(20, 20);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(0.88f);
    s->setTag(991003);
    ASSERT_TRUE(writePicture(dir.path() + "/wide.png", solidImage(16, 4, kGreen)));
    ASSERT_TRUE(s->setTexture("wide.png"));
    EXPECT_EQ(s->getPosition(), Vec2(20, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(s->getScale(), 0.88f);
    EXPECT_EQ(s->getTag(), 991003);
    EXPECT_EQ(s->getContentSize(), Size(16, 4));
    EXPECT_EQ(s->getPictureFile(), "wide.png");
    // A picture that cannot be had leaves the old one.
    engine::LogCapture log;
    EXPECT_FALSE(s->setTexture("none.png"));
    EXPECT_EQ(s->getPictureFile(), "wide.png");
    EXPECT_EQ(log.count("none.png"), 1);
}

TEST_F(SpriteDrawingTest, FactoriesGiveNullForMissingOrBrokenPictures) {
    dir.write("broken.png", "not a picture at all");
    struct Case {
        const char* file;
        bool notice;
        int lines;
    } cases[] = {{"missing.png", true, 1}, {"missing.png", false, 0}, {"broken.png", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.notice ? " notice on" : " notice off"));
        engine::FileUtils::getInstance().setPopupNotify(c.notice);
        engine::LogCapture log;
        EXPECT_FALSE(Sprite::create(c.file));
        EXPECT_FALSE(engine::Scale9Sprite::create(c.file));
        EXPECT_EQ(log.count(c.file), 2 * c.lines);
    }
    engine::FileUtils::getInstance().setPopupNotify(true);
    engine::LogCapture log;
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("nothing.png"));
    EXPECT_EQ(log.count("no sprite frame named nothing.png"), 1);
}

TEST_F(SpriteDrawingTest, RotatedAndTrimmedFramesDrawUpright) {
    // An arrow of a frame, 4 wide and 2 high: left half red, right half
    // blue. The sheet stores it turned a quarter clockwise at (0, 0), so in
    // the picture its left (red) half is the top 2 rows.
    Image sheet = solidImage(16, 16, kClear);
    fillRect(sheet, 0, 0, 2, 2, kRed);
    fillRect(sheet, 0, 2, 2, 2, kBlue);
    // A trimmed frame: 2x2 green cut from an 8x8 original, 2 right and 1 up
    // of its centre.
    fillRect(sheet, 8, 8, 2, 2, kGreen);
    ASSERT_TRUE(writePicture(dir.path() + "/sheet.png", sheet));
    dir.write("sheet.plist",
              "<plist><dict><key>frames</key><dict>"
              "<key>arrow</key><dict><key>frame</key><string>{{0,0},{4,2}}</string>"
              "<key>offset</key><string>{0,0}</string><key>rotated</key><true/>"
              "<key>sourceSize</key><string>{4,2}</string></dict>"
              "<key>dot</key><dict><key>frame</key><string>{{8,8},{2,2}}</string>"
              "<key>offset</key><string>{2,1}</string><key>rotated</key><false/>"
              "<key>sourceSize</key><string>{8,8}</string></dict>"
              "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    auto arrow = Sprite::createWithSpriteFrameName("arrow");
    auto dot = Sprite::createWithSpriteFrameName("dot");
    ASSERT_TRUE(arrow && dot);
    EXPECT_EQ(arrow->getContentSize(), Size(4, 2));
    EXPECT_EQ(dot->getContentSize(), Size(8, 8));
    arrow->setAnchorPoint(Vec2(0, 0));
    arrow->setPosition(10, 10);
    arrow->setScale(4.0f);  // 16x8 points from (10, 10)
    dot->setAnchorPoint(Vec2(0, 0));
    dot->setPosition(40, 10);  // original 40..48; the dot at 43+2 = 45..47, 13+1 = 14..16
    root->addChild(arrow);
    root->addChild(dot);
    const Image image = draw();
    // Away from the seam: the software renderer samples turned pictures
    // through its general triangle code, which may shift it by a pixel.
    EXPECT_TRUE(pointsAre(image, {{11, 11, kRed},
                                  {15, 16, kRed},
                                  {21, 11, kBlue},
                                  {25, 16, kBlue},
                                  {27, 12, kBlack},
                                  {45, 14, kGreen},
                                  {46, 15, kGreen},
                                  {44, 14, kBlack},
                                  {43, 13, kBlack}}));
}

TEST_F(SpriteDrawingTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    // 6x6: red 2x2 corners, blue edges, green centre.
    Image picture = solidImage(6, 6, kBlue);
    for (int x : {0, 4}) {
        for (int y : {0, 4}) fillRect(picture, x, y, 2, 2, kRed);
    }
    fillRect(picture, 2, 2, 2, 2, kGreen);
    ASSERT_TRUE(writePicture(dir.path() + "/panel.png", picture));
    auto panel = engine::Scale9Sprite::create("panel.png");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getCapInsets(), Rect(2, 2, 2, 2));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setContentSize(Size(30, 20));
    panel->setPosition(4, 4);
    root->addChild(panel);
    Image image = draw();
    EXPECT_TRUE(pointsAre(image, {
                                     {4, 4, kRed},
                                     {5, 5, kRed},
                                     {6, 5, kBlue},  // bottom edge
                                     {30, 5, kBlue},
                                     {32, 22, kRed},  // top-right corner: 32..33 x 22..23
                                     {7, 7, kGreen},  // the centre, stretched
                                     {31, 21, kGreen},
                                     {34, 10, kBlack},
                                 }));

    // Smaller than its corners: they shrink together and nothing spills.
    panel->setContentSize(Size(2, 2));
    image = draw();
    EXPECT_TRUE(pointsAre(image, {{4, 4, kRed}, {6, 6, kBlack}}));
}

TEST_F(SpriteDrawingTest, ColourLayerOpacityCascadesAndClippingCutsChildren) {
    auto layer = engine::LayerColor::create(Color4B(0, 255, 0, 255), 20, 20);
    root->addChild(layer);
    auto clip = engine::ClippingRectangleNode::create(Rect(0, 0, 10, 48));
    clip->setPosition(30, 0);
    auto inside = engine::LayerColor::create(Color4B(255, 0, 0, 255), 30, 30);
    clip->addChild(inside);
    root->addChild(clip);
    Image image = draw();
    EXPECT_TRUE(pointsAre(image, {
                                     {10, 10, kGreen},
                                     {21, 10, kBlack},
                                     {35, 10, kRed},
                                     {45, 10, kBlack},  // outside the clip
                                 }));

    clip->setClippingEnabled(false);
    image = draw();
    EXPECT_EQ(at(image, 45, 10), kRed);

    // A half-transparent parent that cascades dims its child.
    clip->setCascadeOpacityEnabled(true);
    clip->setOpacity(128);
    image = draw();
    EXPECT_NEAR(at(image, 45, 10).r, 128, 2);
}

TEST_F(SpriteDrawingTest, LabelDrawsItsTextInsideItsBox) {
    auto label = engine::Label::createWithSystemFont("H", "Verdana-Bold", 20);
    ASSERT_TRUE(label);
    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 5);
    EXPECT_GT(size.height, 15);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(2, 2);
    root->addChild(label);
    const Image image = draw();
    int yellow = 0, outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba p = at(image, x, y);
            if (p.r == 0 && p.g == 0) continue;
            const bool in = x >= 2 && x < 2 + size.width && y >= 2 && y < 2 + size.height;
            (in ? yellow : outside) += 1;
            EXPECT_EQ(p.b, 0);
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(outside, 0);

    // Drawn text is kept: the same text or a new colour draws nothing again.
    const uint64_t version = label->getTexture()->getVersion();
    label->setString("H");
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setColor(Color3B(200, 200, 200));
    EXPECT_EQ(label->getTexture()->getVersion(), version);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setColor(Color3B(255, 255, 255));

    // New text keeps colour and place; the box follows the text.
    label->setString("HHH");
    EXPECT_NE(label->getTexture()->getVersion(), version);
    EXPECT_GT(label->getContentSize().width, 2 * size.width);
    EXPECT_EQ(label->getPosition(), Vec2(2, 2));
    EXPECT_EQ(label->getTextColor(), Color4B(255, 255, 0, 255));
    EXPECT_EQ(label->getSystemFontName(), "Verdana-Bold");
}

}  // namespace
