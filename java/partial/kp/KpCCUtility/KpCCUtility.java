package kp.KpCCUtility;

import vocalino.recording.CallLog;

/**
 * An older Java side: it has no getAppName, and its openUrl answers a boolean
 * (another signature), so the native side finds neither.
 */
public final class KpCCUtility {
    private KpCCUtility() {}

    public static boolean openUrl(String url) {
        CallLog.add("KpCCUtility.openUrl", url);
        return true;
    }

    public static String getAppPackageName() {
        CallLog.add("KpCCUtility.getAppPackageName");
        return "org.example.partial";
    }

    public static String getAppVersionName() {
        CallLog.add("KpCCUtility.getAppVersionName");
        return "0.1";
    }

    public static void exitAndroid(String message, String confirm, String cancel) {
        CallLog.add("KpCCUtility.exitAndroid", message, confirm, cancel);
    }
}
