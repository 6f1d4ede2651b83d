/*
 * Plays an animation of four pictures on a sprite and checks which one is on show after a given
 * number of frames. The fixture writes the pictures into a temporary folder, each with its own
 * width, so that the sprite's content size tells which is shown without looking at pixels. Tests
 * wrap the shared Animation in an Animate, run it on the sprite and move time on with a
 * HeadlessLoop. Delay, loops and restoring are set on the Animation before the Animate is created.
 */
#include "engine/actions/Animate.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Animate;
using engine::Animation;
using engine::RefPtr;
using engine::Sprite;

class AnimateTest : public ::testing::Test {
protected:
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;

    void SetUp() override {
        // Has to come before the first Sprite or frame is created, because they are named by file
        // alone and found through this root.
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        // Four frames told apart by their widths: 1 to 4 pixels.
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(
                testsupport::writePicture(dir.path() + "/f" + std::to_string(i) + ".png",
                                          testsupport::solidImage(i, 2, testsupport::kRed)));
        }
        ASSERT_TRUE(testsupport::writePicture(dir.path() + "/own.png",
                                              testsupport::solidImage(9, 2, testsupport::kBlue)));
        scene = engine::Scene::create();
        director.runWithScene(scene);
        sprite = Sprite::create("own.png");
        scene->addChild(sprite);
        animation = Animation::create();
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(animation->addSpriteFrameWithFile("f" + std::to_string(i) + ".png"));
        }
        animation->setDelayPerUnit(0.5f);
    }
    // Runs before the members are destroyed, so the cache is emptied while the engine still
    // exists. The next test writes the same file names into a folder of its own.
    void TearDown() override { engine::TextureCache::getInstance().removeAllTextures(); }
    // The frame on show, by its width; 9 is the sprite's own picture.
    int shown() const { return static_cast<int>(sprite->getContentSize().width); }

    engine::Director& director = engine::Director::getInstance();
    testsupport::TempFolder dir;
    RefPtr<engine::Scene> scene;
    RefPtr<Sprite> sprite;
    RefPtr<Animation> animation;
};

// Four frames of 0.5 s make 2 s. At frame 29, 0.483 s, the first picture is still up, and at frame
// 30, exactly 0.5 s, the second takes over. The action ends at frame 120 and the fourth picture
// stays, since restoring was not asked for.
TEST_F(AnimateTest, EachFrameShowsForItsDelayAndTheLastStays) {
    auto animate = Animate::create(animation);
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    sprite->setPosition(30, 40);
    sprite->runAction(animate.get());
    engine::HeadlessLoop loop(director);
    // Frame k from k * 0.5 s: 30 frames at 60 per second each.
    std::vector<int> seen;
    for (int frame = 1; frame <= 130; ++frame) {
        loop.stepFrame();
        if (frame == 1 || frame == 29 || frame == 30 || frame == 59 || frame == 60 || frame == 90 ||
            frame == 119 || frame == 120 || frame == 130) {
            seen.push_back(shown());
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 4, 4, 4, 4}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(30, 40));
}

TEST_F(AnimateTest, EndlessRepeatCyclesTheFrames) {
    auto forever = engine::RepeatForever::create(Animate::create(animation));
    sprite->runAction(forever.get());
    engine::HeadlessLoop loop(director);
    std::vector<int> changes;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        loop.stepFrame();
        // Records a width only when it differs from the last one, so 300 frames shrink to the
        // order of the pictures. After 5 s ten delays have passed, and 10 mod 4 = 2 is the third
        // picture.
        if (changes.empty() || changes.back() != shown()) changes.push_back(shown());
    }
    // 5 s in: the eleventh frame has just come up.
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, LoopsAndRestoringTheOwnPicture) {
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    auto animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 4.0f);
    sprite->runAction(animate.get());
    engine::HeadlessLoop loop(director);
    // One play takes 2 s, so 2.5 s is 0.5 s into the second, just where its second picture begins.
    // The next 1.6 s pass the end at 4 s.
    loop.advance(2.5);
    EXPECT_EQ(shown(), 2);  // the second play's second frame
    loop.advance(1.6);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 9);

    // Stopped half-way, it gives the picture back too.
    sprite->runAction(Animate::create(animation).get());
    // Exactly 1 s in, two delays have passed and the third picture is up.
    loop.advance(1.0);
    EXPECT_EQ(shown(), 3);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 9);
}

TEST_F(AnimateTest, NothingToAnimateIsHarmless) {
    EXPECT_FALSE(Animate::create(RefPtr<Animation>()));
    // An empty animation ends at once; a plain node just waits it out.
    sprite->runAction(Animate::create(Animation::create()).get());
    // A Node that is not a Sprite has no picture to change, yet the action keeps its full 2 s:
    // still running after two frames, done after 2 s more.
    auto plain = engine::Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(animation).get());
    engine::HeadlessLoop loop(director);
    loop.stepFrames(2);
    EXPECT_EQ(shown(), 9);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    loop.advance(2.0);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    // A frame file that cannot be read adds nothing.
    EXPECT_FALSE(animation->addSpriteFrameWithFile("f9.png"));
    EXPECT_EQ(animation->getFrames().size(), 4u);
}

}  // namespace
