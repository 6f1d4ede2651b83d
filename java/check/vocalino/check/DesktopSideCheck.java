package vocalino.check;

import java.util.ArrayList;
import java.util.List;
import kp.AdWrapper.AdWrapper;
import kp.KpCCUtility.KpCCUtility;

/**
 * Checks the desktop Java side without a native library: names and version,
 * the exit flow on a clock of its own, which URLs reach the opener, and the
 * density conversions.
 *   java -Dexpected.version=VERSION DesktopSideCheck
 */
public final class DesktopSideCheck {
    private static int failures = 0;

    /** Records the requests instead of showing, quitting or opening. */
    static final class RecordingHost implements KpCCUtility.Host {
        final List<String> requests = new ArrayList<>();

        @Override
        public void showToast(String text) {
            requests.add("toast " + text);
        }

        @Override
        public void quit() {
            requests.add("quit");
        }

        @Override
        public boolean open(String url) {
            requests.add("open " + url);
            return true;
        }
    }

    private DesktopSideCheck() {}

    public static void main(String[] args) {
        expect("app name", "Vocalino", KpCCUtility.getAppName());
        expect("version", System.getProperty("expected.version"), KpCCUtility.getAppVersionName());
        expect("package name not empty", "true",
                String.valueOf(!KpCCUtility.getAppPackageName().isEmpty()));

        checkExitFlow();
        checkOpening();
        checkDensity();

        if (failures > 0) System.exit(1);
        System.out.println("desktop Java side: all checks passed");
    }

    private static void checkExitFlow() {
        RecordingHost host = new RecordingHost();
        long[] now = {1_000_000_000L};
        KpCCUtility.setHost(host);
        KpCCUtility.setClock(() -> now[0]);
        long second = 1_000_000_000L;

        KpCCUtility.exitAndroid("Press again to exit", "OK", "Cancel");
        now[0] += second * 3 / 2;
        KpCCUtility.exitAndroid("Press again to exit", "OK", "Cancel");
        expect("toast, then quit within two seconds", "[toast Press again to exit, quit]",
                host.requests.toString());

        host.requests.clear();
        now[0] += second * 10;
        KpCCUtility.exitAndroid("first", "OK", "Cancel");
        now[0] += second * 5 / 2;
        KpCCUtility.exitAndroid("again", "OK", "Cancel");
        now[0] += second;
        KpCCUtility.exitAndroid("third", "OK", "Cancel");
        expect("a late second press is a first press", "[toast first, toast again, quit]",
                host.requests.toString());

        host.requests.clear();
        now[0] += second;
        KpCCUtility.exitAndroid("after quit", "OK", "Cancel");
        expect("after a quit the next press is a first press", "[toast after quit]",
                host.requests.toString());
        KpCCUtility.setClock(null);
        KpCCUtility.setHost(null);
    }

    private static void checkOpening() {
        RecordingHost host = new RecordingHost();
        KpCCUtility.setHost(host);
        String[] refused = {
            "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "example.org",
            "-h", "", "http://", "http:///path", "https://exa mple.org/", "mailto:",
            "smb://host/share", "\"; rm -rf / #",
        };
        for (String url : refused) KpCCUtility.openUrl(url);
        KpCCUtility.openUrl(null);
        expect("refused URLs reach nobody", "[]", host.requests.toString());

        String[] accepted = {
            "http://example.org/", "https://example.org/a?b=c", "HTTPS://EXAMPLE.ORG/",
            "mailto:someone@example.org",
        };
        for (String url : accepted) KpCCUtility.openUrl(url);
        expect("web and mail URLs are opened",
                "[open http://example.org/, open https://example.org/a?b=c, "
                        + "open HTTPS://EXAMPLE.ORG/, open mailto:someone@example.org]",
                host.requests.toString());

        host.requests.clear();
        KpCCUtility.sendEmail(new String[] {"a@example.org", "b@example.org"}, "Hi & bye",
                "50% \u00e9t\u00e9 \ud83d\ude00");
        expect("mail with encoded subject and body",
                "[open mailto:a@example.org,b@example.org?subject=Hi%20%26%20bye"
                        + "&body=50%25%20%C3%A9t%C3%A9%20%F0%9F%98%80]",
                host.requests.toString());

        host.requests.clear();
        KpCCUtility.sendEmail(new String[] {}, "s", "b");
        KpCCUtility.sendEmail(new String[] {"a@example.org", "x?cc=evil@example.org"}, "s", "b");
        KpCCUtility.sendEmail(new String[] {"not an address"}, "s", "b");
        expect("no mail for no or bad recipients", "[]", host.requests.toString());
        KpCCUtility.setHost(null);
    }

    private static void checkDensity() {
        float d = AdWrapper.density();
        expect("density from vocalino.density", System.getProperty("expected.density"),
                String.valueOf(d));
        expect("dip to px", String.valueOf(320 * d), String.valueOf(AdWrapper.jniDip2Px(320)));
        expect("px to dip", String.valueOf(640 / d), String.valueOf(AdWrapper.jniPx2Dip(640)));
    }

    private static void expect(String what, String expected, String actual) {
        if (expected == null || !expected.equals(actual)) {
            System.err.println(what + ": expected " + expected + ", got " + actual);
            ++failures;
        }
    }
}
