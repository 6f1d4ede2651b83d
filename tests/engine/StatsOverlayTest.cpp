/*
 * Checks that a stats drawer installed in the director adds geometry only once the display is
 * switched on: an empty scene gives no triangles before and four after, and the overlay's label
 * shows the director's own text.
 */
#include "engine/scene/StatsOverlay.h"

#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StatsOverlayTest, ShowsTheFrameLoopsTextOnTopOnlyWhenSwitchedOn) {
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    auto overlay = std::make_shared<engine::StatsOverlay>();
    // The lambda holds a shared pointer, so the overlay lives as long as the director keeps the
    // drawer.
    director.setStatsDrawer(
        [overlay](engine::DrawList& list, const std::string& text, const engine::Vec2& origin) {
            overlay->draw(list, text, origin);
        });
    director.runWithScene(engine::Scene::create());
    engine::HeadlessLoop loop(director);
    loop.stepFrame();
    EXPECT_EQ(director.drawScene().triangleCount(), 0u);

    director.setDisplayStats(true);
    loop.stepFrames(40);
    const engine::DrawList& list = director.drawScene();
    // The strip and the text: two quads.
    EXPECT_EQ(list.triangleCount(), 4u);
    ASSERT_TRUE(overlay->getLabel());
    EXPECT_EQ(overlay->getLabel()->getString(), director.getStatsText());
    EXPECT_NE(director.getStatsText().find("fps"), std::string::npos);
    EXPECT_GT(overlay->getLabel()->getContentSize().width, 0);
    // The director is a shared instance, so it is reset for later tests.
    director.reset();
}

}  // namespace
