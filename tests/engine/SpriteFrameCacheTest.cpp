/*
 * Writes small plist sheets and pictures into a temporary folder, loads them through the shared
 * SpriteFrameCache and checks the frames, the log lines and the number of cached textures. Two
 * string helpers build the sheets: one wraps frame and metadata fragments in a plist, the other
 * makes the metadata for a format number. The fixture starts each test with a new engine context,
 * so the counts checked at the end of a test come from that test's own loads. The tests cover four
 * sheet formats, refusal without leftovers, names shared between sheets, and when a sheet still
 * counts as loaded.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "support/TempFolder.h"
#include "support/engine/TestEngineContext.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrameCache;
using engine::TextureCache;
using engine::Vec2;

// Both arguments are pasted in unescaped as the inside of a dict, so each has to be well-formed
// key and value pairs without the surrounding dict tags. A slip in a fragment would have the sheet
// refused for the wrong reason.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>";
}

// GoogleTest builds a new fixture object for each test, so the folder and the engine context are
// not carried from one test to the next.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so no test runs without its
    // picture.
    void SetUp() override {
        // Bare names such as "sheet.png" or "bad.plist" are looked up under this root, which is
        // why the tests pass only file names to the cache.
        engine::FileUtils::getInstance().setResourceRoot(dir.path());
        // The sheet picture: 64x32 pixels.
        ASSERT_TRUE(testsupport::writePicture(dir.path() + "/sheet.png",
                                              testsupport::solidImage(64, 32, testsupport::kRed)));
    }
    // A fresh engine for each test, going after everything below.
    testsupport::TestEngineContext engine_;
    testsupport::TempFolder dir;
    // Members are initialised in the order they are declared, so the instance is fetched only
    // after engine_ has been constructed. Moving this above engine_ would change that order.
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
};

// What every format must give for its two frames: "a" upright and
// untrimmed at (2, 3) 10x12; "b" trimmed from 20x20 to 8x6, moved (1, -2)
// from the centre, and (in the formats that can say so) rotated.
struct FormatCase {
    const char* name;
    // The inside of the frames dict, written with the keys of the format in question.
    std::string frames;
    // Picks the metadata and the file name, and switches on the extra steps for formats 0 and 3.
    int format;
    // The expected result for "b", not an input: false for formats 0 and 1, whose fragments carry
    // no rotation key.
    bool bRotated;
};

// Format 0 gets no textureFileName, so its picture has to be found from the plist's own name; the
// higher formats all point to sheet.png.
std::string metadataFor(int format) {
    std::string m = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (format > 0) m += "<key>textureFileName</key><string>sheet.png</string>";
    return m;
}

TEST_F(SpriteFrameCacheTest, ReadsEachFormatWithRotatedAndTrimmedFrames) {
    // The fragments differ on purpose where the result must not. Format 0 gives an original width
    // of -20 and 20 is expected, so the sign is dropped. Format 1 has spaces inside its rectangle
    // for "b". For the rotated "b", format 2 writes the upright size {8,6} while format 3 writes
    // the turned {6,8}, and both must come out as 8x6.
    const FormatCase cases[] = {
        {"format 0",
         "<key>a</key><dict><key>x</key><integer>2</integer><key>y</key><integer>3</integer>"
         "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
         "<key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
         "<key>originalWidth</key><integer>10</integer><key>originalHeight</key>"
         "<integer>12</integer></dict>"
         "<key>b</key><dict><key>x</key><integer>30</integer><key>y</key><integer>4</integer>"
         "<key>width</key><integer>8</integer><key>height</key><integer>6</integer>"
         "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>-20</integer><key>originalHeight</key>"
         "<integer>20</integer></dict>",
         0, false},
        {"format 1",
         "<key>a</key><dict><key>frame</key><string>{{2,3},{10,12}}</string>"
         "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{10,12}</string>"
         "</dict><key>b</key><dict><key>frame</key><string>{{30, 4}, {8, 6}}</string>"
         "<key>offset</key><string>{1,-2}</string><key>sourceSize</key><string>{20,20}</string>"
         "</dict>",
         1, false},
        {"format 2",
         "<key>a</key><dict><key>frame</key><string>{{2,3},{10,12}}</string>"
         "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
         "<key>sourceColorRect</key><string>{{0,0},{10,12}}</string>"
         "<key>sourceSize</key><string>{10,12}</string></dict>"
         "<key>b</key><dict><key>frame</key><string>{{30,4},{8,6}}</string>"
         "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
         "<key>sourceSize</key><string>{20,20}</string></dict>",
         2, true},
        {"format 3",
         "<key>a</key><dict><key>aliases</key><array><string>a-alias</string></array>"
         "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key>"
         "<string>{10,12}</string><key>spriteSourceSize</key><string>{10,12}</string>"
         "<key>textureRect</key><string>{{2,3},{10,12}}</string><key>textureRotated</key>"
         "<false/></dict>"
         "<key>b</key><dict><key>aliases</key><array/><key>spriteOffset</key>"
         "<string>{1,-2}</string><key>spriteSize</key><string>{8,6}</string>"
         "<key>spriteSourceSize</key><string>{20,20}</string><key>textureRect</key>"
         "<string>{{30,4},{6,8}}</string><key>textureRotated</key><true/></dict>",
         3, true},
    };
    // The formats run one after another against the same cache, so each round has to remove what
    // it loaded before the next begins.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("f") + std::to_string(c.format) + ".plist";
        // Format 0 names no picture: it is the plist's name with ".png".
        if (c.format == 0) {
            ASSERT_TRUE(testsupport::writePicture(
                dir.path() + "/f0.png", testsupport::solidImage(64, 32, testsupport::kRed)));
        }
        dir.write(file, plist(c.frames, metadataFor(c.format)));
        // Created just before the load, so the empty log below speaks for this sheet alone: a good
        // sheet must not cause a warning.
        engine::LogCapture log;
        ASSERT_TRUE(frames.addSpriteFramesWithFile(file));
        EXPECT_TRUE(log.lines().empty());

        auto a = frames.getSpriteFrameByName("a");
        auto b = frames.getSpriteFrameByName("b");
        // Stops here when a name is missing, since the checks below go through both pointers.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->getRectInPixels(), Rect(2, 3, 10, 12));
        EXPECT_FALSE(a->isRotated());
        EXPECT_EQ(a->getOffsetInPixels(), Vec2(0, 0));
        EXPECT_EQ(a->getOriginalSizeInPixels(), Size(10, 12));
        // The size is the upright one even for a rotated frame: 8x6, although the turned frame
        // covers 6x8 pixels of the sheet.
        EXPECT_EQ(b->getRectInPixels(), Rect(30, 4, 8, 6));
        EXPECT_EQ(b->isRotated(), c.bRotated);
        EXPECT_EQ(b->getOffsetInPixels(), Vec2(1, -2));
        EXPECT_EQ(b->getOriginalSizeInPixels(), Size(20, 20));
        // A width of 64 shows that a picture was found and read, by its given name or, for format
        // 0, by the name derived from f0.plist.
        EXPECT_EQ(a->getTexture()->getPixelsWide(), 64);
        // The alias must lead to the very same frame object, not to an equal copy.
        if (c.format == 3) {
            EXPECT_EQ(frames.getSpriteFrameByName("a-alias"), a);
        }

        // Takes the sheet's frames out by file name. The alias check below has weight only after
        // format 3, as the other formats never add one; the count of zero shows that nothing is
        // left for the next round.
        frames.removeSpriteFramesFromFile(file);
        EXPECT_FALSE(frames.getSpriteFrameByName("a"));
        EXPECT_FALSE(frames.getSpriteFrameByName("a-alias"));
        EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    }
}

// Each case breaks a sheet in one way and names the words its warning must contain. The load has
// to fail as a whole, leaving frames, textures and the loaded state as they were.
TEST_F(SpriteFrameCacheTest, BadSheetAddsNothingAndLogsOneWarning) {
    // A valid frame placed ahead of the faulty one in several cases. If frames were added while
    // the sheet was still being read, "ok" would remain in the cache after the refusal.
    const std::string good =
        "<key>ok</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    const std::string meta2 = metadataFor(2);
    struct Bad {
        const char* name;
        std::string text;
        // Only a part of the message, searched for as a substring, so the wording around it may
        // change. For "far", x runs from 60 to 68 in a picture 64 wide, and the reason includes
        // that picture's size.
        const char* reason;
    } cases[] = {
        {"not XML", "this is { not <xml", "not XML"},
        {"no plist root", "<html><body/></html>", "not a plist"},
        {"empty plist", "<plist/>", "empty plist"},
        {"top is an array", "<plist><array/></plist>", "not a dict"},
        {"frames is an array",
         "<plist><dict><key>frames</key><array/><key>metadata</key><dict>" + meta2 +
             "</dict></dict></plist>",
         "frames has the wrong type"},
        {"frame rectangle as a number",
         plist(good + "<key>x</key><dict><key>frame</key><integer>4</integer></dict>", meta2),
         "frame has the wrong type"},
        {"rotated as a string",
         plist(good + "<key>x</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                      "<key>rotated</key><string>yes</string></dict>",
               meta2),
         "rotated has the wrong type"},
        {"garbled rectangle",
         plist(good + "<key>x</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>",
               meta2),
         "not a rectangle"},
        {"integer that is no number", plist(good, "<key>format</key><integer>two</integer>"),
         "not a number"},
        {"unknown format", plist(good, "<key>format</key><integer>7</integer>"), "format 7"},
        {"missing picture",
         plist(good,
               "<key>format</key><integer>2</integer><key>textureFileName</key>"
               "<string>nowhere.png</string>"),
         "no picture file"},
        {"frame outside the picture",
         plist(good + "<key>far</key><dict><key>frame</key><string>{{60,0},{8,8}}</string>"
                      "</dict>",
               meta2),
         "far lies outside its 64x32 picture"},
        // Upright, 40x8 would fit; turned it is 40 pixels down a 32-pixel picture.
        {"turned frame that only fits upright",
         plist(good + "<key>t</key><dict><key>frame</key><string>{{0,0},{40,8}}</string>"
                      "<key>rotated</key><true/></dict>",
               meta2),
         "t lies outside"},
        {"frame without size",
         plist(good + "<key>z</key><dict><key>frame</key><string>{{1,1},{0,5}}</string></dict>",
               meta2),
         "z has no size"},
        {"value after value in a dict",
         "<plist><dict><key>frames</key><dict/><string>stray</string></dict></plist>",
         "where a <key> belongs"},
    };
    // The same file name is rewritten for each case, so a refused sheet must not be remembered, or
    // a later case would not be judged on its own text.
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("bad.plist", c.text);
        // Compared again after the refusal. A case such as "far" can only be judged once the
        // picture's size is known, so a picture loaded for that purpose must not stay in the
        // cache.
        const std::size_t texturesBefore = TextureCache::getInstance().getTextureCount();
        engine::LogCapture log;
        EXPECT_FALSE(frames.addSpriteFramesWithFile("bad.plist"));
        // An ASSERT because the next checks read the first line; with an empty log that index
        // would be out of range. It also ends the whole test, so later cases do not run.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("bad.plist refused"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        // Not half a sheet, and not its picture either.
        EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
        EXPECT_FALSE(frames.getSpriteFrameByName("ok"));
        EXPECT_EQ(TextureCache::getInstance().getTextureCount(), texturesBefore);
        EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("bad.plist"));
    }
}

TEST_F(SpriteFrameCacheTest, MissingSheetAndBrokenPictureAreOneWarningEach) {
    {
        // The inner block ends this capture before the second one starts, so each failure is
        // counted on its own.
        engine::LogCapture log;
        EXPECT_FALSE(frames.addSpriteFramesWithFile("absent.plist"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("absent.plist not found"), std::string::npos);
    }
    // The file exists but does not hold a usable picture, so the lookup succeeds and the failure
    // has to come from reading it. The sheet itself is valid, and the warning must name the
    // picture.
    dir.write("broken.png", "\x89PNG but not really");
    dir.write("s.plist", plist("<key>ok</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
                               "</dict>",
                               "<key>format</key><integer>2</integer><key>textureFileName</key>"
                               "<string>broken.png</string>"));
    engine::LogCapture log;
    EXPECT_FALSE(frames.addSpriteFramesWithFile("s.plist"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("broken.png"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
}

// Follows the name "y" as it passes from one sheet to another, then shows that a reference held
// outside the cache decides what the clean-up may drop.
TEST_F(SpriteFrameCacheTest, SheetsShareNamesAndOnlyUnusedFramesAreDropped) {
    const std::string meta = metadataFor(2);
    dir.write("one.plist",
              plist("<key>x</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                    "<key>y</key><dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>",
                    meta));
    dir.write(
        "two.plist",
        plist("<key>y</key><dict><key>frame</key><string>{{8,0},{4,4}}</string></dict>", meta));
    // The order matters: both sheets define "y", at x = 4 in the first and x = 8 in the second, so
    // the value checked below tells which one won.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("two.plist"));
    // The later sheet's "y" replaced the first's and stays with its sheet.
    EXPECT_EQ(frames.getSpriteFrameByName("y")->getRectInPixels().origin.x, 8);
    // Removing the first sheet takes "x" but must leave "y", which by now belongs to the second.
    frames.removeSpriteFramesFromFile("one.plist");
    EXPECT_FALSE(frames.getSpriteFrameByName("x"));
    ASSERT_TRUE(frames.getSpriteFrameByName("y"));

    // A frame a node still holds survives; the picture it uses too.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("one.plist"));
    // Stands in for a node: this reference is what keeps "x" from counting as unused. Nothing
    // holds "y", so it goes.
    engine::RefPtr<engine::SpriteFrame> held = frames.getSpriteFrameByName("x");
    // Frames go before textures, because a frame keeps its picture in use. In the other order, the
    // picture of a frame about to be dropped would survive the clean-up.
    frames.removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(frames.getSpriteFrameByName("x"), held);
    EXPECT_FALSE(frames.getSpriteFrameByName("y"));
    // Both sheets name sheet.png, so they share one texture, and the held "x" keeps it.
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
    // With some of its frames gone a sheet is read again when asked for.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("one.plist"));
    EXPECT_TRUE(frames.getSpriteFrameByName("y"));

    // With the last outside reference gone, the same two calls must now empty both caches.
    held.reset();
    frames.removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

// "Load it unless it is loaded" must end with every frame of the sheet,
// after the cache was cleared of what no node uses (the platform bridge's
// clearUnusedCache) or after single frames were taken out.
TEST_F(SpriteFrameCacheTest, ASheetWhoseFramesWereDroppedIsNotLoadedAndLoadsAgain) {
    const std::string meta = metadataFor(2);
    dir.write("one.plist",
              plist("<key>x</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
                    "<key>y</key><dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>",
                    meta));
    dir.write(
        "two.plist",
        plist("<key>z</key><dict><key>frame</key><string>{{8,0},{4,4}}</string></dict>", meta));
    // The pattern callers use: ask first, load only if needed. It works only if the cache stops
    // reporting a sheet as loaded once any of its frames is missing; otherwise the load would be
    // skipped and the frame would stay lost.
    auto loadUnlessLoaded = [this](const char* sheet) {
        if (!frames.isSpriteFramesWithFileLoaded(sheet)) {
            EXPECT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
        }
    };
    loadUnlessLoaded("one.plist");
    loadUnlessLoaded("two.plist");
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("one.plist"));
    // Keeps "z", and through it two.plist, alive during the clean-up below, while "x" and "y" are
    // held by nobody.
    engine::RefPtr<engine::SpriteFrame> held = frames.getSpriteFrameByName("z");

    frames.removeUnusedSpriteFrames();
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("one.plist")) << "all its frames are gone";
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("two.plist")) << "a node holds its frame";
    loadUnlessLoaded("one.plist");
    EXPECT_TRUE(frames.getSpriteFrameByName("x"));
    EXPECT_TRUE(frames.getSpriteFrameByName("y"));
    // Loading the first sheet again must not disturb the second: "z" is still the same object.
    EXPECT_EQ(frames.getSpriteFrameByName("z"), held);

    // One frame taken out: the sheet is not whole, and loads whole again.
    frames.removeSpriteFrameByName("y");
    // "x" is still cached here, so one missing frame is enough for the sheet to count as not
    // loaded.
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("one.plist"));
    loadUnlessLoaded("one.plist");
    EXPECT_TRUE(frames.getSpriteFrameByName("y"));
    EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("one.plist"));
    // Its last frame taken out by name: forgotten as well.
    frames.removeSpriteFrameByName("z");
    EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("two.plist"));
    // The frame itself outlives its removal by name. A count of 1 means that held is the only
    // owner left and the cache has let go of its own reference.
    EXPECT_EQ(held->getReferenceCount(), 1);
}

}  // namespace
