#include "engine/scene/Label.h"

#include "engine/base/LogCapture.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/TextRasterizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Text as blocks of 6x10 pixels per character, measured without drawing;
// it records what it was asked to draw.
class CountingRasterizer : public engine::TextRasterizer {
public:
    bool rasterize(const engine::TextRequest& request, engine::Image* out, std::string*) override {
        drawn.push_back(request.text);
        *out = request.text.empty() ? engine::Image()
                                    : engine::Image(6 * static_cast<int>(request.text.size()), 10);
        return true;
    }
    bool measure(const engine::TextRequest& request, int* width, int* height, engine::Image*,
                 std::string*) override {
        ++measured;
        *width = request.text.empty() ? 0 : 6 * static_cast<int>(request.text.size());
        *height = request.text.empty() ? 0 : 10;
        return true;
    }
    std::vector<std::string> drawn;
    int measured = 0;
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<CountingRasterizer>();
        fonts = owned.get();
        engine::TextRasterizer::setShared(std::move(owned));
    }
    void TearDown() override { engine::TextRasterizer::setShared(nullptr); }
    CountingRasterizer* fonts = nullptr;
};

// A display that changes many times between two frames draws its text once,
// at the frame; its size is right after every change.
TEST_F(LabelTest, TextIsMeasuredAtOnceAndDrawnWhenAFrameShowsIt) {
    auto label = engine::Label::createWithSystemFont("0", "TrebuchetMS", 20);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), engine::Size(6, 10));
    for (const char* text : {"1", "12", "123", "1,234"}) {
        label->setString(text);
        EXPECT_EQ(label->getContentSize().width, 6.0f * std::string(text).size());
    }
    EXPECT_TRUE(fonts->drawn.empty());
    EXPECT_EQ(fonts->measured, 5);

    engine::DrawList list;
    label->visit(list, engine::AffineTransform::identity(), 255);
    EXPECT_EQ(fonts->drawn, std::vector<std::string>{"1,234"});
    ASSERT_TRUE(label->getTexture());
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 30);
    label->visit(list, engine::AffineTransform::identity(), 255);
    EXPECT_EQ(fonts->drawn.size(), 1u) << "kept until the text changes";

    // Asking for the texture draws a pending text too; a hidden label draws
    // nothing.
    label->setString("7");
    EXPECT_EQ(label->getTexture()->getPixelsWide(), 6);
    EXPECT_EQ(fonts->drawn.back(), "7");
    label->setString("77");
    label->setOpacity(0);
    label->visit(list, engine::AffineTransform::identity(), 255);
    EXPECT_EQ(fonts->drawn.size(), 2u);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), engine::Size());
    EXPECT_FALSE(label->getTexture());
    EXPECT_EQ(fonts->drawn.size(), 2u) << "no glyphs to draw";
}

// Without a way to draw text there is no label, and the reason is logged.
TEST_F(LabelTest, NoRasterizerNoLabel) {
    engine::TextRasterizer::setShared(nullptr);
    engine::LogCapture log;
    EXPECT_FALSE(engine::Label::createWithSystemFont("0", "TrebuchetMS", 20));
    EXPECT_TRUE(log.contains("no text rasterizer"));
}

}  // namespace
