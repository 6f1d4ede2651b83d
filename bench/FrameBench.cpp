// One headless frame of a scene like the main screen: a full-frame
// background, 50 sprites (key backgrounds and symbols with soft edges) and
// 3 labels, 320x480 points drawn at 640x960 pixels by SDL's software
// renderer. Target: at most 2 ms a frame.
#include "engine/backends/fontconfig/FontconfigTextRasterizer.h"
#include "engine/backends/sdl2/SdlImageDecoder.h"
#include "engine/backends/sdl2/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderView.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/engine/TestEngineContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A rounded, soft-edged block, as key pictures are.
engine::Image keyPicture(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Fills a w by h block with one colour and cuts its four corners to quarter circles through
    // the alpha channel alone; the colour bytes are written even where alpha is 0.
    engine::Image image(w, h);
    const int radius = 16;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The offset is 0 in the middle and runs from 1 to 16 over the outer 16 columns. With
            // w = 48, x = 0 gives 16, x = 15 and x = 32 give 1, and x = 47 gives 16, so both sides
            // mirror each other. The two bands stay apart only while w and h are at least 32.
            const int dx = x < radius ? radius - x : x >= w - radius ? x - (w - radius - 1) : 0;
            const int dy = y < radius ? radius - y : y >= h - radius ? y - (h - radius - 1) : 0;
            // A pixel can fall outside only where both offsets are non-zero: (0, 0) gives 512,
            // above 256, and is cut, while (5, 5) gives 242 and stays.
            const bool inside = dx * dx + dy * dy <= radius * radius;
            uint8_t* p = image.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = inside ? 255 : 0;
        }
    }
    return image;
}

// Builds the whole scene in its constructor, so a benchmark that creates one before its loop keeps
// the set-up out of the timing.
struct MainScreenLike {
    // A fresh engine, going after the scene and the renderer.
    testsupport::TestEngineContext engine;
    // Owned here, while the director gets only a raw pointer, so it must outlive the director's
    // use of it.
    std::unique_ptr<engine::SdlRenderer> renderer;
    engine::RefPtr<engine::Scene> scene;

    MainScreenLike() {
        engine::Director& director = engine::Director::getInstance();
        director.setFrameSize(engine::Size(640, 960));
        // The design size has the same 2:3 shape as the frame, so both axes scale by 2 and ShowAll
        // leaves no borders.
        director.getRenderView()->setDesignResolutionSize(320, 480,
                                                          engine::ResolutionPolicy::ShowAll);
        director.setContentScaleFactor(2.0f);
        renderer = engine::SdlRenderer::createOffscreen(640, 960);
        director.setRenderer(renderer.get());
        engine::TextRasterizer::setShared(std::make_unique<engine::FontconfigTextRasterizer>());

        engine::TextureCache& textures = engine::TextureCache::getInstance();
        engine::Image bg(640, 960);
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = bg.pixel(x, y);
                // Green climbs one step every 8 rows, from 0 to 119, which fits the byte.
                p[0] = 30, p[1] = static_cast<uint8_t>(y / 8), p[2] = 60, p[3] = 255;
            }
        }
        scene = engine::Scene::create();
        auto background = engine::Sprite::createWithTexture(textures.addImage(bg, "bg"));
        background->setPosition(160, 240);
        scene->addChild(background);
        // 24 key backgrounds, 24 symbols, a logo and a settings icon.
        auto key = textures.addImage(keyPicture(140, 100, 80, 120, 200), "key");
        auto symbol = textures.addImage(keyPicture(48, 48, 255, 255, 255), "symbol");
        for (int i = 0; i < 24; ++i) {
            // Four columns by six rows: i = 23 gives column 3, row 5, so the last pair sits at
            // (280, 305).
            const int column = i % 4, row = i / 4;
            const float x = 40.0f + column * 80.0f, y = 30.0f + row * 55.0f;
            auto k = engine::Sprite::createWithTexture(key);
            k->setPosition(x, y);
            scene->addChild(k);
            auto s = engine::Sprite::createWithTexture(symbol);
            s->setPosition(x, y);
            scene->addChild(s);
        }
        auto logo = engine::Sprite::createWithTexture(
            textures.addImage(keyPicture(200, 60, 250, 200, 40), "logo"));
        logo->setPosition(110, 450);
        scene->addChild(logo);
        auto settings = engine::Sprite::createWithTexture(symbol);
        settings->setPosition(290, 450);
        scene->addChild(settings);
        const char* texts[3] = {"123,456,789", "+ 42", "M"};
        const float sizes[3] = {36, 16, 14};
        for (int i = 0; i < 3; ++i) {
            auto label = engine::Label::createWithSystemFont(texts[i], "Verdana-Bold", sizes[i]);
            // A scene short of a label would be cheaper to draw and its time not comparable, so
            // the run stops.
            if (!label) std::abort();
            label->setPosition(160, 400 - 30 * i);
            scene->addChild(label);
        }
        director.runWithScene(scene);
    }
    // The body runs before the members are destroyed, so the renderer is still alive during end().
    ~MainScreenLike() { engine::Director::getInstance().end(); }
};

void BM_MainScreenFrame640x960(benchmark::State& state) {
    MainScreenLike screen;
    engine::Director& director = engine::Director::getInstance();
    director.drawScene();  // textures go up once, as on the first frame
    for (auto _ : state) {
        const engine::DrawList& list = director.drawScene();
        benchmark::DoNotOptimize(&list);
    }
    // The children are one background, 50 sprites and 3 labels; the added 1 is the scene itself,
    // 55 in all.
    state.counters["nodes"] = static_cast<double>(screen.scene->getChildrenCount() + 1);
    state.counters["draws"] = screen.renderer->getDrawCallCount();
}
BENCHMARK(BM_MainScreenFrame640x960)->Unit(benchmark::kMillisecond);

}  // namespace
