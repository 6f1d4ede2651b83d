package kp.KpCCUtility;

import vocalino.recording.CallLog;

/** Records every call of the native side; the getters answer what a test set. */
public final class KpCCUtility {
    private KpCCUtility() {}

    public static void vibrate(float duration) {
        CallLog.add("KpCCUtility.vibrate", duration);
    }

    public static void sendEmail(String[] recipients, String first, String second) {
        CallLog.add("KpCCUtility.sendEmail", recipients, first, second);
    }

    public static void openAndroidAppOrStore(String first, String second) {
        CallLog.add("KpCCUtility.openAndroidAppOrStore", first, second);
    }

    public static void exitAndroid(String message, String confirm, String cancel) {
        CallLog.add("KpCCUtility.exitAndroid", message, confirm, cancel);
    }

    /** Throws when asked to, as a Java side that fails to open the URL would. */
    public static void openUrl(String url) {
        CallLog.add("KpCCUtility.openUrl", url);
        if (CallLog.answer("openUrl", "").equals("throw")) {
            throw new IllegalStateException("cannot open " + url);
        }
    }

    public static String getAppName() {
        CallLog.add("KpCCUtility.getAppName");
        return CallLog.answer("getAppName", "Recorded Calculator");
    }

    public static String getAppPackageName() {
        CallLog.add("KpCCUtility.getAppPackageName");
        return CallLog.answer("getAppPackageName", "org.example.recorded");
    }

    public static String getAppVersionName() {
        CallLog.add("KpCCUtility.getAppVersionName");
        return CallLog.answer("getAppVersionName", "9.8.7");
    }

    public static native String getUmengId();

    public static native String getUmengChannel();

    /** The analytics exports as the Java side sees them, rendered as by the log. */
    public static String askUmeng() {
        return CallLog.render(getUmengId()) + " " + CallLog.render(getUmengChannel());
    }
}
