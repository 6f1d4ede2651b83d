#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/java/JniTypes.h"

#include <string>

// The banner ad, whose view lives on the Java side ("kp/AdWrapper/AdWrapper"):
// the largest standard banner that fits the frame, the request with its two
// rectangles, the stop, and the Java side's report on the request passed on
// as the notification "KP_CC_EVENT_AD_REQUEST_RESULT" with a boolean object.
class KpCCAd {
public:
    KpCCAd() = delete;

    // adSize in dip of the Java side, adDesignSize in design points. Reads
    // the current resolution, which must be set.
    static void suggestAdSize(engine::Size& adSize, engine::Size& adDesignSize);
    static void request(engine::Rect first, engine::Rect second, std::string adUnitId);
    static void stop();
    // Any non-zero result is success. The notification centre is the UI
    // thread's: a report from another thread is posted there at its next
    // frame, one on the UI thread at once; one before the engine runs is
    // only logged.
    static void handleRequestCallback(int result);
};

// The Java side's report on an ad request, by the JNI's naming rule for the
// native method jniHandleAdmobRequestCallback(int) of kp.AdWrapper.AdWrapper.
extern "C" __attribute__((visibility("default"))) void
Java_kp_AdWrapper_AdWrapper_jniHandleAdmobRequestCallback(engine::JniEnvHandle env,
                                                          engine::JniClassHandle cls, int result);
