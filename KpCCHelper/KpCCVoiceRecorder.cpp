#include "KpCCHelper/KpCCVoiceRecorder.h"

// No recorder on this platform: nothing is touched, least of all the files.

bool KpCCVoiceRecorder::voiceRecordInit() { return false; }

bool KpCCVoiceRecorder::voiceRecordStartRecord(const std::string& /*filePath*/,
                                               float /*maxSeconds*/) {
    return false;
}

bool KpCCVoiceRecorder::voiceRecordStopRecord() { return false; }

bool KpCCVoiceRecorder::voiceRecordRemove(const std::string& /*filePath*/) { return false; }

bool KpCCVoiceRecorder::voiceRecordPlay(const std::string& /*filePath*/) { return false; }

bool KpCCVoiceRecorder::voiceRecordStopPlay() { return false; }

int KpCCVoiceRecorder::voiceRecordGetState() { return 0; }
