#pragma once

#include <string>

// The front for recording and playing back voice files. Only the phone
// builds have a recorder behind it; here every call does nothing and answers
// 0 (false), so callers take their "not available" path.
class KpCCVoiceRecorder {
public:
    KpCCVoiceRecorder() = delete;

    static bool voiceRecordInit();
    // maxSeconds: the longest recording the caller wants.
    static bool voiceRecordStartRecord(const std::string& filePath, float maxSeconds);
    static bool voiceRecordStopRecord();
    static bool voiceRecordRemove(const std::string& filePath);
    static bool voiceRecordPlay(const std::string& filePath);
    static bool voiceRecordStopPlay();
    // 0 is idle, the only state a platform without a recorder is ever in.
    static int voiceRecordGetState();
};
