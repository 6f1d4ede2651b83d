/*
 * Writes small pictures to a temporary folder, reads their bytes back and damages copies of them,
 * then runs a table of such byte strings through the header reader. Each case states the verdict,
 * the size and a piece of the error text, so a picture that is refused is told apart from data the
 * reader cannot judge.
 */
#include "engine/backends/libpng/PngHeaderReader.h"

#include "support/TempFolder.h"
#include "support/engine/TestPictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using engine::ImageDecoder;
using engine::PngHeaderReader;

// Goes through a real file, so the bytes are those of a complete PNG. A second call with the same
// folder overwrites the first picture.
std::string pngBytes(const testsupport::TempFolder& dir, int w, int h) {
    const std::string path = dir.path() + "/p.png";
    EXPECT_TRUE(testsupport::writePicture(path, testsupport::solidImage(w, h, testsupport::kBlue)));
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PngHeaderReaderTest, SizesFromTheHeaderAndClearRefusals) {
    testsupport::TempFolder dir;
    const std::string good = pngBytes(dir, 37, 5);
    std::string badCrc = good;
    // The signature takes bytes 0 to 7, the header chunk's length and type 8 to 15, its 13 data
    // bytes 16 to 28, so byte 29 is the first of its checksum. Flipping bits there leaves the size
    // fields intact.
    badCrc[29] ^= 0x55;
    // A text chunk after the header whose length says 1.8 GB: refused
    // before libpng makes room for it, not when its data runs out.
    std::string longChunk = good;
    // Offset 33 is just past the header's checksum. The explicit count of 19 (4 length, 4 type, 11
    // text) is needed because the zero bytes in the length would end a plain C string.
    longChunk.insert(33, std::string("\x6c\x00\x00\x25tEXtdate:create", 19));
    struct Case {
        const char* name;
        std::string bytes;
        ImageDecoder::SizeResult result;
        int width, height;
        const char* error;
        // Only the last case overrides this: a limit of 36 is one less than the picture's width of
        // 37.
        int maxSide = 16384;
    } cases[] = {
        {"a PNG", good, ImageDecoder::SizeResult::Known, 37, 5, ""},
        {"only its header", good.substr(0, good.find("IDAT") + 4), ImageDecoder::SizeResult::Known,
         37, 5, ""},
        {"another format", "GIF89a....", ImageDecoder::SizeResult::Unknown, 0, 0, ""},
        {"too short to tell", good.substr(0, 6), ImageDecoder::SizeResult::Unknown, 0, 0, ""},
        {"cut in the header", good.substr(0, 20), ImageDecoder::SizeResult::NotAPicture, 0, 0,
         "not a picture"},
        {"a broken checksum", badCrc, ImageDecoder::SizeResult::NotAPicture, 0, 0, "not a picture"},
        {"a chunk longer than the file", longChunk, ImageDecoder::SizeResult::NotAPicture, 0, 0,
         "not a picture: the file ends inside a chunk"},
        {"wider than allowed", good, ImageDecoder::SizeResult::NotAPicture, 0, 0,
         "picture of 37x5 pixels is out of range", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        std::string error;
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(PngHeaderReader::read(data, c.bytes.size(), c.maxSide, &w, &h, &error), c.result);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // An empty expected text is found in any string, so those cases do not check the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
