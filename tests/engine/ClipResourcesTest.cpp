/*
 * Checks the sound files themselves against a table of the clips, their folders and the longest
 * time each may last. One parameterised test decodes a clip straight from its path and measures
 * its length and the silence before it starts; another asks the engine to preload the same clip by
 * bare name through the search paths. A last test walks the table once to see that the spoken
 * clips agree on sample rate and channel count. The table drives all three, so a new clip is
 * covered by adding its row.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/backends/sdl2/SdlWavDecoder.h"
#include "engine/base/LogCapture.h"
#include "engine/platform/FileUtils.h"
#include "support/engine/TestEngineContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// These folders are relative to the resource root and serve both as parts of full paths and as
// search paths.
constexpr const char* kEnglish = "class/home/sound/sound_number/en";
constexpr const char* kChinese = "class/home/sound/sound_number/zh";
constexpr const char* kKeys = "class/home/sound";
constexpr const char* kCommon = "class/common";

// The folder must be given as one of the constants above, not as a literal typed anew, because the
// format test tells voice clips apart by comparing pointers, not text.
struct Clip {
    const char* name;
    const char* folder;
    float maxSeconds;  // the voice's catalogue length; key sounds stay short
};

// Every sound the app names, with the time it is given.
const Clip kClips[] = {
    {"en_number_0.wav", kEnglish, 0.6f},
    {"en_number_1.wav", kEnglish, 0.6f},
    {"en_number_2.wav", kEnglish, 0.6f},
    {"en_number_3.wav", kEnglish, 0.6f},
    {"en_number_4.wav", kEnglish, 0.6f},
    {"en_number_5.wav", kEnglish, 0.6f},
    {"en_number_6.wav", kEnglish, 0.7f},
    {"en_number_7.wav", kEnglish, 0.6f},
    {"en_number_8.wav", kEnglish, 0.6f},
    {"en_number_9.wav", kEnglish, 0.6f},
    {"en_number_10.wav", kEnglish, 0.6f},
    {"en_number_11.wav", kEnglish, 0.8f},
    {"en_number_12.wav", kEnglish, 0.8f},
    {"en_number_13.wav", kEnglish, 0.8f},
    {"en_number_14.wav", kEnglish, 0.8f},
    {"en_number_15.wav", kEnglish, 0.8f},
    {"en_number_16.wav", kEnglish, 0.8f},
    {"en_number_17.wav", kEnglish, 0.8f},
    {"en_number_18.wav", kEnglish, 0.8f},
    {"en_number_19.wav", kEnglish, 0.8f},
    {"en_number_20.wav", kEnglish, 0.8f},
    {"en_number_30.wav", kEnglish, 0.8f},
    {"en_number_40.wav", kEnglish, 0.8f},
    {"en_number_50.wav", kEnglish, 0.8f},
    {"en_number_60.wav", kEnglish, 0.8f},
    {"en_number_70.wav", kEnglish, 0.8f},
    {"en_number_80.wav", kEnglish, 0.8f},
    {"en_number_90.wav", kEnglish, 0.8f},
    {"en_number_100.wav", kEnglish, 0.8f},
    {"en_number_1k.wav", kEnglish, 0.8f},
    {"en_number_1kk.wav", kEnglish, 0.8f},
    {"en_number_1kkk.wav", kEnglish, 0.8f},
    {"en_number_point.wav", kEnglish, 0.7f},
    {"en_number_neg.wav", kEnglish, 0.8f},
    {"en_operator_and.wav", kEnglish, 0.6f},
    {"en_operator_plus.wav", kEnglish, 0.8f},
    {"en_operator_minus.wav", kEnglish, 0.8f},
    {"en_operator_times.wav", kEnglish, 0.8f},
    {"en_operator_divide.wav", kEnglish, 0.8f},
    {"en_operator_equals.wav", kEnglish, 0.8f},

    {"zh_number_0.wav", kChinese, 0.6f},
    {"zh_number_1.wav", kChinese, 0.6f},
    {"zh_number_2.wav", kChinese, 0.6f},
    {"zh_number_3.wav", kChinese, 0.6f},
    {"zh_number_4.wav", kChinese, 0.7f},
    {"zh_number_5.wav", kChinese, 0.6f},
    {"zh_number_6.wav", kChinese, 0.6f},
    {"zh_number_7.wav", kChinese, 0.6f},
    {"zh_number_8.wav", kChinese, 0.6f},
    {"zh_number_9.wav", kChinese, 0.7f},
    {"zh_number_10.wav", kChinese, 0.8f},
    {"zh_number_100.wav", kChinese, 0.8f},
    {"zh_number_1k.wav", kChinese, 0.8f},
    {"zh_number_10k.wav", kChinese, 0.8f},
    {"zh_number_100kk.wav", kChinese, 0.8f},
    {"zh_number_point.wav", kChinese, 0.8f},
    {"zh_number_neg.wav", kChinese, 0.8f},
    {"zh_operator_plus.wav", kChinese, 0.8f},
    {"zh_operator_minus.wav", kChinese, 0.8f},
    {"zh_operator_times.wav", kChinese, 0.8f},
    {"zh_operator_divide.wav", kChinese, 0.8f},
    {"zh_operator_is.wav", kChinese, 0.8f},
    // The Chinese equals key's clip: played alone, held to its twin's length.
    {"zh_operator_equals.wav", kChinese, 0.8f},

    {"error.wav", kKeys, 0.15f},
    {"c.wav", kKeys, 0.15f},
    {"m.wav", kKeys, 0.15f},
    {"common_click.wav", kCommon, 0.15f},
};

constexpr double kLeadingSilenceSeconds = 0.020;
constexpr int kAudibleLevel = 328;  // 1% of full scale

std::string resourceRoot() {
    const char* env = std::getenv("VOCALINO_RESOURCES");
    // A variable that is set but empty counts as unset and falls back to the source tree.
    return env && *env ? env : std::string(VOCALINO_SOURCE_DIR) + "/resources";
}

// Builds the full path itself instead of going through the search paths, so a failure here points
// at the file or its format and not at the lookup. On failure it returns false, and callers print
// the error text.
bool decodeClip(const Clip& clip, engine::SoundBuffer* buffer, std::string* error) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = resourceRoot() + "/" + clip.folder + "/" + clip.name;
    // Tested ahead of decoding so that an absent clip is reported with its full path.
    if (!engine::FileUtils::isRegularFile(path)) {
        *error = "missing: " + path;
        return false;
    }
    auto decoder = std::make_unique<engine::SdlWavDecoder>();
    return decoder->decode(files.getDataFromFile(path), 0, buffer, error);
}

class ClipResourcesTest : public testing::TestWithParam<Clip> {};

TEST_P(ClipResourcesTest, IsPresentDecodableWithinItsLengthAndStartsAtOnce) {
    const Clip clip = GetParam();
    engine::SoundBuffer buffer;
    std::string error;
    ASSERT_TRUE(decodeClip(clip, &buffer, &error)) << error;
    const int rate = buffer.getSampleRate();
    ASSERT_GT(buffer.getFrameCount(), 0u);
    // The limit is turned into frames: 0.6 s at 44100 Hz allows 26460 frames, and 0.15 s allows
    // 6615.
    EXPECT_LE(static_cast<double>(buffer.getFrameCount()),
              static_cast<double>(clip.maxSeconds) * rate)
        << clip.name << " lasts " << buffer.getDuration() << " s";

    const auto& s = buffer.getSamples();
    // Looks at samples of every channel in turn, so a clip that starts in just one channel counts
    // as started. Reaching the end means nothing was loud enough.
    size_t first = 0;
    while (first < s.size() && std::abs(s[first]) < kAudibleLevel) ++first;
    ASSERT_LT(first, s.size()) << clip.name << " is silent";
    // Sample index to frame index: with two channels, sample 7 belongs to frame 3. At 44100 Hz the
    // first audible frame may be at most number 882.
    const size_t firstFrame = first / static_cast<size_t>(buffer.getChannelCount());
    EXPECT_LE(static_cast<double>(firstFrame), kLeadingSilenceSeconds * rate)
        << clip.name << " is silent for its first " << 1000.0 * firstFrame / rate << " ms";
}

TEST_P(ClipResourcesTest, TheEngineFindsItThroughTheSearchPaths) {
    const Clip clip = GetParam();
    // A new context starts with an empty cache, so the preload below has to find and decode the
    // file. The variable may share its name with the namespace: a name before :: is looked up
    // among namespaces and types only.
    testsupport::TestEngineContext engine;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(resourceRoot());
    files.setSearchPaths({kEnglish, kChinese, kKeys, kCommon});
    engine::LogCapture log;
    EXPECT_TRUE(engine::AudioEngine::getInstance().preloadEffect(clip.name));
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // The preload alone would also pass if a file of the same name in another search folder were
    // picked up; comparing the full path rules that out.
    EXPECT_EQ(files.fullPathForFilename(clip.name),
              resourceRoot() + "/" + clip.folder + "/" + clip.name);
}

INSTANTIATE_TEST_SUITE_P(EveryNamedSound, ClipResourcesTest, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<Clip>& info) {
                             std::string name = info.param.name;
                             // Drops the four characters of ".wav", because GoogleTest allows no
                             // dot in a test name: "en_number_7.wav" becomes "en_number_7". The
                             // names must also be unique, so two rows cannot share a file name,
                             // even in different folders.
                             return name.substr(0, name.size() - 4);
                         });

TEST(ClipResources, TheVoiceClipsShareOneFormat) {
    // Equal pairs collapse into one, so a single odd clip makes the size 2.
    std::set<std::pair<int, int>> formats;
    int voiceClips = 0;
    for (const Clip& clip : kClips) {
        // Key and common sounds are left out and may have formats of their own.
        if (clip.folder != kEnglish && clip.folder != kChinese) continue;
        ++voiceClips;
        engine::SoundBuffer buffer;
        std::string error;
        ASSERT_TRUE(decodeClip(clip, &buffer, &error)) << error;
        formats.insert({buffer.getSampleRate(), buffer.getChannelCount()});
    }
    // 40 English and 23 Chinese rows. The count shows that the filter above really matched the
    // voice clips, and it has to be changed whenever a voice row is added or removed.
    EXPECT_EQ(voiceClips, 63);
    EXPECT_EQ(formats.size(), 1u);
}

}  // namespace
