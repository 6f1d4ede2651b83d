package vocalino.check;

import kp.AdWrapper.AdWrapper;
import kp.KpCCUtility.KpCCUtility;

/**
 * Loads libvocalino.so the way a Java side does and calls its exported
 * functions through the desktop classes' native declarations:
 *   java -Dexpected.id=ID -Dexpected.channel=CHANNEL NativeExportsCheck LIBRARY
 * Exits 1, naming the difference, when the answers are not the settings'.
 */
public final class NativeExportsCheck {
    private static int failures = 0;

    private NativeExportsCheck() {}

    public static void main(String[] args) throws InterruptedException {
        if (args.length != 1) {
            System.err.println("usage: NativeExportsCheck LIBRARY");
            System.exit(2);
        }
        System.load(args[0]);
        String id = System.getProperty("expected.id", "");
        String channel = System.getProperty("expected.channel", "");

        expect("getUmengId", id, KpCCUtility.getUmengId());
        expect("getUmengChannel", channel, KpCCUtility.getUmengChannel());

        // The Java side may ask from any of its threads.
        String[] fromThread = new String[2];
        Thread asker = new Thread(() -> {
            fromThread[0] = KpCCUtility.getUmengId();
            fromThread[1] = KpCCUtility.getUmengChannel();
        }, "umeng-asker");
        asker.start();
        asker.join();
        expect("getUmengId on another thread", id, fromThread[0]);
        expect("getUmengChannel on another thread", channel, fromThread[1]);

        for (int result : new int[] {1, -1, 0}) AdWrapper.jniHandleAdmobRequestCallback(result);
        Thread reporter = new Thread(() -> AdWrapper.jniHandleAdmobRequestCallback(7), "ad-report");
        reporter.start();
        reporter.join();
        // The desktop's request answers through the same callback.
        AdWrapper.jniAdmobRequest(0, 0, 320, 50, 0, 0, 320, 50, "unit");

        if (failures > 0) System.exit(1);
        System.out.println("native exports: all answers as expected");
    }

    private static void expect(String what, String expected, String actual) {
        if (!expected.equals(actual)) {
            System.err.println(what + ": expected \"" + expected + "\", got \"" + actual + "\"");
            ++failures;
        }
    }
}
