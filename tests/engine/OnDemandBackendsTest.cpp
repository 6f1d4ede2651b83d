#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/backends/ondemand/OnDemandImageDecoder.h"
#include "engine/backends/ondemand/OnDemandTextRasterizer.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The backends a host installs when drawing lives in the module: layout
// works without it, drawing opens it, and a host that shows nothing never
// does. The module here is one that is not there, so every use of it fails
// the way a broken installation would.
TEST(OnDemandBackendsTest, LayoutWithoutTheModuleAndClearFailuresWithoutIt) {
    testsupport::TempFolder dir;
    engine::DrawingModule::setPath(dir.path() + "/no-such-module.so");
    ASSERT_TRUE(testsupport::writePicture(dir.path() + "/key.png",
                                          testsupport::solidImage(12, 8, testsupport::kRed)));
    testsupport::TestEngineContext engine;  // its decoders are replaced below
    engine::FileUtils::getInstance().setResourceRoot(dir.path());
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    cache.setImageDecoder(std::make_unique<engine::OnDemandImageDecoder>());

    auto texture = cache.addImage("key.png");
    ASSERT_TRUE(texture) << "sized from the header";
    EXPECT_EQ(texture->getPixelsWide(), 12);
    EXPECT_FALSE(engine::DrawingModule::isLoaded());
    {
        engine::LogCapture log;
        EXPECT_EQ(texture->getImage().width, 12);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot open the drawing module " + dir.path() +
                                      "/no-such-module.so"),
                  std::string::npos)
            << log.lines()[0];
    }
    // A picture that is no PNG needs the module even to be measured.
    dir.write("other.gif", "GIF89a..........");
    {
        engine::LogCapture log;
        EXPECT_FALSE(cache.addImage("other.gif"));
        EXPECT_TRUE(log.contains("cannot open the drawing module")) << log.lines().front();
    }

    engine::OnDemandTextRasterizer fonts;
    engine::TextRequest request;
    request.text = "12";
    request.fontName = "TrebuchetMS";
    request.sizeInPixels = 20;
    int width = -1, height = -1;
    engine::Image drawn;
    std::string error;
    EXPECT_FALSE(fonts.measure(request, &width, &height, &drawn, &error));
    EXPECT_NE(error.find("no-such-module.so"), std::string::npos) << error;

    // A host that shows no frame: labels exist, with no size and no text.
    engine::DrawingModule::setEnabled(false);
    ASSERT_TRUE(fonts.measure(request, &width, &height, &drawn, &error));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(drawn.isEmpty());
    engine::TextRasterizer::setShared(std::make_unique<engine::OnDemandTextRasterizer>());
    auto label = engine::Label::createWithSystemFont("12", "TrebuchetMS", 20);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), engine::Size());
    EXPECT_FALSE(label->getTexture());

    engine::DrawingModule::setEnabled(true);
}

}  // namespace
