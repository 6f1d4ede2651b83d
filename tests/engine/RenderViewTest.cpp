/*
 * Checks how a view fits a design area into a frame of pixels: the scale, the viewport and the
 * size in design points that follow from each policy. A parameterised table covers frames of
 * different shapes, and further tests cover resizing, refused sizes and the mapping of points in
 * both directions. The last tests go through the director, which forwards the frame size to its
 * attached view and takes the window size from it.
 */
#include "engine/render/RenderView.h"

#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Rect;
using engine::RenderView;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

// With no design set, the design size is simply the frame size and follows it when the frame
// changes.
TEST(RenderView, WithoutDesignResolutionOnePointIsOnePixel) {
    RenderView view("t", Size(900, 1200));
    EXPECT_EQ(view.getTitle(), "t");
    EXPECT_FALSE(view.hasDesignResolution());
    EXPECT_EQ(view.getDesignResolutionSize(), Size(900, 1200));
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view.getScaleY(), 1.0f);
    EXPECT_EQ(view.getViewport(), Rect(0, 0, 900, 1200));
    view.setFrameSize(Size(480, 800));
    EXPECT_EQ(view.getDesignResolutionSize(), Size(480, 800));
}

// One row of the table. The design is what is asked for and the window what comes out of it; they
// differ when a policy stretches one side to fill the frame. One scale serves both axes because
// these policies do not distort.
struct PolicyCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    Size window;  // design points the scene graph sees
    float scale;
    Rect viewport;
};

class RenderViewPolicy : public ::testing::TestWithParam<PolicyCase> {};

// Checks the requested size apart from the resulting one, since the view has to keep both: the
// first is the input for the next fit, the second is what the scene is laid out in.
TEST_P(RenderViewPolicy, ScaleViewportAndWindowSize) {
    const PolicyCase& c = GetParam();
    RenderView view("", c.frame);
    ASSERT_TRUE(view.setDesignResolutionSize(c.design.width, c.design.height, c.policy));
    EXPECT_TRUE(view.hasDesignResolution());
    EXPECT_EQ(view.getResolutionPolicy(), c.policy);
    EXPECT_EQ(view.getRequestedDesignSize(), c.design);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.window.width);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.window.height);
    EXPECT_FLOAT_EQ(view.getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
    const Rect& vp = view.getViewport();
    // The offsets come from divisions such as 1000 / 3, so they are compared within a thousandth
    // of a pixel.
    EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
    EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
    EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
    EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
    // The viewport never leaves the frame.
    EXPECT_GE(vp.origin.x, -1e-3f);
    EXPECT_GE(vp.origin.y, -1e-3f);
    EXPECT_LE(vp.getMaxX(), c.frame.width + 1e-3f);
    EXPECT_LE(vp.getMaxY(), c.frame.height + 1e-3f);
}

// ShowAll takes the smaller ratio and centres the rest: for 900x1200 and 320x480 the ratios are
// 2.8125 and 2.5, so the area is 800x1200 and (900 - 800) / 2 = 50 pixels stay free on each side.
// FixedHeight takes the height's ratio alone: 1080 / 640 = 1.6875, and the width becomes 1920 /
// 1.6875, about 1137.8 points. FixedWidth does the same with the axes exchanged.
INSTANTIATE_TEST_SUITE_P(Frames, RenderViewPolicy,
                         ::testing::Values(
                             // Same aspect: an exact fit, no borders.
                             PolicyCase{"ShowAllSameAspect",
                                        {640, 960},
                                        {320, 480},
                                        ResolutionPolicy::ShowAll,
                                        {320, 480},
                                        2.0f,
                                        {0, 0, 640, 960}},
                             // 3:4 frame, 2:3 design: bars left and right.
                             PolicyCase{"ShowAllWiderFrame",
                                        {900, 1200},
                                        {320, 480},
                                        ResolutionPolicy::ShowAll,
                                        {320, 480},
                                        2.5f,
                                        {50, 0, 800, 1200}},
                             // 9:16 frame, 2:3 design: bars top and bottom.
                             PolicyCase{"ShowAllTallerFrame",
                                        {1080, 1920},
                                        {320, 480},
                                        ResolutionPolicy::ShowAll,
                                        {320, 480},
                                        3.375f,
                                        {0, 150, 1080, 1620}},
                             PolicyCase{"ShowAllLandscape",
                                        {1920, 1080},
                                        {480, 320},
                                        ResolutionPolicy::ShowAll,
                                        {480, 320},
                                        3.375f,
                                        {150, 0, 1620, 1080}},
                             PolicyCase{"ShowAllSquare",
                                        {1000, 1000},
                                        {320, 480},
                                        ResolutionPolicy::ShowAll,
                                        {320, 480},
                                        1000.0f / 480.0f,
                                        {500.0f - 1000.0f / 3.0f, 0, 2000.0f / 3.0f, 1000}},
                             // The width follows the frame; the whole frame is used.
                             PolicyCase{"FixedHeightWide",
                                        {1920, 1080},
                                        {960, 640},
                                        ResolutionPolicy::FixedHeight,
                                        {1920.0f / 1.6875f, 640},
                                        1.6875f,
                                        {0, 0, 1920, 1080}},
                             PolicyCase{"FixedHeightNarrow",
                                        {1024, 768},
                                        {960, 640},
                                        ResolutionPolicy::FixedHeight,
                                        {1024.0f / 1.2f, 640},
                                        1.2f,
                                        {0, 0, 1024, 768}},
                             PolicyCase{"FixedWidthTall",
                                        {1080, 1920},
                                        {640, 960},
                                        ResolutionPolicy::FixedWidth,
                                        {640, 1920.0f / 1.6875f},
                                        1.6875f,
                                        {0, 0, 1080, 1920}},
                             PolicyCase{"FixedWidthSquat",
                                        {768, 1024},
                                        {640, 960},
                                        ResolutionPolicy::FixedWidth,
                                        {640, 1024.0f / 1.2f},
                                        1.2f,
                                        {0, 0, 768, 1024}}),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) {
                             // Becomes part of the test's name, so GoogleTest needs it unique and
                             // made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(RenderView, NewFrameFitsTheRequestedDesignAgain) {
    RenderView view("", Size(1920, 1080));
    ASSERT_TRUE(view.setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight));
    view.setFrameSize(Size(1024, 768));
    // Adapted from the 960x640 asked for, not from the 1137x640 of the old frame.
    EXPECT_EQ(view.getRequestedDesignSize(), Size(960, 640));
    // The new scale is 768 / 640 = 1.2, so the width is 1024 / 1.2, about 853.3 points.
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 1024.0f / 1.2f);
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, 640.0f);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.2f);
}

TEST(RenderView, DesignSizeWithoutAreaIsRefusedAndChangesNothing) {
    RenderView view("", Size(640, 960));
    ASSERT_TRUE(view.setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll));
    // Zero and negative values, each on one side at a time, so that checking only the width or
    // only the height would not be enough.
    const Size bad[] = {{0, 480}, {320, 0}, {-320, 480}, {320, -1}};
    for (const Size& s : bad) {
        // A new capture for each size, so a message from an earlier round cannot satisfy the
        // check.
        engine::LogCapture capture;
        // Asks for a policy other than the one in force: a refusal that had already stored part of
        // the request would show in the checks below.
        EXPECT_FALSE(view.setDesignResolutionSize(s.width, s.height, ResolutionPolicy::FixedWidth));
        EXPECT_TRUE(capture.contains("design resolution")) << s.width << "x" << s.height;
        EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::ShowAll);
        EXPECT_EQ(view.getDesignResolutionSize(), Size(320, 480));
        EXPECT_FLOAT_EQ(view.getScaleX(), 2.0f);
    }
}

TEST(RenderView, FramePixelsMapToDesignPointsThroughTheViewport) {
    RenderView view("", Size(900, 1200));
    ASSERT_TRUE(view.setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll));
    struct {
        Vec2 pixel;
        Vec2 point;
    } cases[] = {
        {{50, 1200}, {0, 0}},      // bottom-left corner of the design area
        {{850, 0}, {320, 480}},    // top-right corner
        {{450, 600}, {160, 240}},  // centre
        {{0, 1200}, {-20, 0}},     // in the left border: outside the design area
    };
    for (const auto& c : cases) {
        const Vec2 p = view.convertFramePointToDesign(c.pixel);
        EXPECT_FLOAT_EQ(p.x, c.point.x) << c.pixel.x << "," << c.pixel.y;
        EXPECT_FLOAT_EQ(p.y, c.point.y) << c.pixel.x << "," << c.pixel.y;
    }
}

// Drawing goes the other way through the same viewport: a design point lands
// on the pixel a touch there reports, under every policy.
TEST(RenderView, DesignPointsMapToTheFramePixelsTouchesComeFrom) {
    const ResolutionPolicy policies[] = {ResolutionPolicy::ShowAll, ResolutionPolicy::FixedHeight,
                                         ResolutionPolicy::FixedWidth};
    for (ResolutionPolicy policy : policies) {
        RenderView view("", Size(900, 1200));
        ASSERT_TRUE(view.setDesignResolutionSize(320, 480, policy));
        // Some of these lie outside the design area and must survive the round trip too: (-3, 2)
        // under each policy, and (320, 480) under FixedWidth, where the scale of 900 / 320 =
        // 2.8125 leaves a height of only about 426.7 points.
        for (const Vec2& point : {Vec2(0, 0), Vec2(320, 480), Vec2(17.5f, 400), Vec2(-3, 2)}) {
            const Vec2 pixel = view.convertDesignPointToFrame(point);
            const Vec2 back = view.convertFramePointToDesign(pixel);
            EXPECT_NEAR(back.x, point.x, 1e-3) << static_cast<int>(policy);
            EXPECT_NEAR(back.y, point.y, 1e-3) << static_cast<int>(policy);
        }
    }
    RenderView view("", Size(900, 1200));
    ASSERT_TRUE(view.setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll));
    // The design's bottom-left corner is the bottom of the frame, 50 pixels in.
    const Vec2 corner = view.convertDesignPointToFrame(Vec2(0, 0));
    EXPECT_FLOAT_EQ(corner.x, 50);
    EXPECT_FLOAT_EQ(corner.y, 1200);
    // The transform carries the same scale as the viewport; d is negative because y turns over
    // between design points and frame pixels.
    const engine::AffineTransform t = view.getDesignToFrameTransform();
    EXPECT_FLOAT_EQ(t.a, 2.5f);
    EXPECT_FLOAT_EQ(t.d, -2.5f);
}

class DirectorRenderView : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
};

// Follows the frame size through two views: the one the test engine attached, and a replacement
// that brings its own size along.
TEST_F(DirectorRenderView, FrameSizeForwardsToTheAttachedView) {
    auto& director = engine::Director::getInstance();
    ASSERT_NE(director.getRenderView(), nullptr);
    EXPECT_EQ(director.getFrameSize(), Size(640, 960));
    EXPECT_EQ(director.getWinSize(), Size(640, 960));

    director.setFrameSize(Size(1080, 1920));
    ASSERT_NE(director.getRenderView(), nullptr);
    EXPECT_EQ(director.getRenderView()->getFrameSize(), Size(1080, 1920));
    EXPECT_EQ(director.getFrameSize(), Size(1080, 1920));

    auto view = std::make_unique<RenderView>("My Game", Size(768, 1024));
    // Kept because the director takes ownership in the next line; it stays valid as long as the
    // director holds this view.
    RenderView* raw = view.get();
    director.setRenderView(std::move(view));
    EXPECT_EQ(director.getRenderView(), raw);
    EXPECT_EQ(director.getFrameSize(), Size(768, 1024));
    // The resize has to reach the replacement, not the view that was attached before it.
    director.setFrameSize(Size(1536, 2048));
    EXPECT_EQ(raw->getFrameSize(), Size(1536, 2048));
}

// The design is set on the view directly, without telling the director, whose window size must
// still follow: first the whole frame, then 1920 / 1.6875 by 640 points.
TEST_F(DirectorRenderView, WindowSizeIsTheViewsDesignArea) {
    auto& director = engine::Director::getInstance();
    director.setFrameSize(Size(1920, 1080));
    EXPECT_EQ(director.getWinSize(), Size(1920, 1080));
    director.getRenderView()->setDesignResolutionSize(960, 640, ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(director.getWinSize().width, 1920.0f / 1.6875f);
    EXPECT_FLOAT_EQ(director.getWinSize().height, 640.0f);
}

}  // namespace
