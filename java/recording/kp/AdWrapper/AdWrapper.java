package kp.AdWrapper;

import vocalino.recording.CallLog;

/** Records every call of the native side and converts at a density a test sets. */
public final class AdWrapper {
    private static float pixelsPerDip = 3.0f;

    private AdWrapper() {}

    public static synchronized void setPixelsPerDip(float value) {
        pixelsPerDip = value;
    }

    public static float jniDip2Px(float dip) {
        CallLog.add("AdWrapper.jniDip2Px", dip);
        synchronized (AdWrapper.class) {
            return dip * pixelsPerDip;
        }
    }

    public static float jniPx2Dip(float px) {
        CallLog.add("AdWrapper.jniPx2Dip", px);
        synchronized (AdWrapper.class) {
            return px / pixelsPerDip;
        }
    }

    public static void jniAdmobRequest(float x1, float y1, float w1, float h1, float x2, float y2,
            float w2, float h2, String adUnitId) {
        CallLog.add("AdWrapper.jniAdmobRequest", x1, y1, w1, h1, x2, y2, w2, h2, adUnitId);
    }

    public static void jniAdmobStop() {
        CallLog.add("AdWrapper.jniAdmobStop");
    }

    public static native void jniHandleAdmobRequestCallback(int result);

    /** Reports on the calling thread, as a Java side on the UI thread would. */
    public static void reportOnThisThread(int result) {
        jniHandleAdmobRequestCallback(result);
    }

    /** Reports from a thread of its own and waits for it to finish. */
    public static void reportOnNewThread(int result) throws InterruptedException {
        Thread reporter = new Thread(() -> jniHandleAdmobRequestCallback(result), "ad-report");
        reporter.start();
        reporter.join();
    }
}
