package kp.AdWrapper;

import vocalino.recording.CallLog;

/** An ad wrapper without the dip conversions. */
public final class AdWrapper {
    private AdWrapper() {}

    public static void jniAdmobRequest(float x1, float y1, float w1, float h1, float x2, float y2,
            float w2, float h2, String adUnitId) {
        CallLog.add("AdWrapper.jniAdmobRequest", x1, y1, w1, h1, x2, y2, w2, h2, adUnitId);
    }
}
