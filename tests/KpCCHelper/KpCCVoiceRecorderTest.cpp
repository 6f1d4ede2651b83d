/*
 * Pins down the voice recorder as calls that do nothing: each returns false or state 0, the target
 * of a recording never appears and an existing file keeps its content.
 */
#include "KpCCHelper/KpCCVoiceRecorder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <string>

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

TEST(KpCCVoiceRecorderTest, EveryCallAnswersZeroAndLeavesFilesAlone) {
    testsupport::TempFolder folder;
    folder.write("kept.wav", "RIFF");
    const std::string kept = folder.path() + "/kept.wav";
    const std::string fresh = folder.path() + "/fresh.wav";

    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordInit());
    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordStartRecord(fresh, 10.0f));
    // The state is read straight after the start request and again after the play request, so
    // neither may leave the recorder marked as busy.
    EXPECT_EQ(KpCCVoiceRecorder::voiceRecordGetState(), 0);
    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordStopRecord());
    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordPlay(kept));
    EXPECT_EQ(KpCCVoiceRecorder::voiceRecordGetState(), 0);
    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordStopPlay());
    EXPECT_FALSE(KpCCVoiceRecorder::voiceRecordRemove(kept));

    EXPECT_FALSE(exists(fresh)) << "a recording was started";
    // Stops here if the file is gone, since reading a missing file would yield an empty string and
    // add a second, less clear failure.
    ASSERT_TRUE(exists(kept)) << "a file was removed";
    std::ifstream in(kept);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "RIFF");
}

}  // namespace
