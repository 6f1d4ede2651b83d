package kp.KpCCUtility;

import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.util.Locale;
import java.util.function.LongSupplier;

/**
 * The desktop's answers to the native side: the app's names and version, the
 * back-key exit flow, and opening web pages and e-mail through the desktop's
 * own handler.
 */
public final class KpCCUtility {
    /** What the Java side asks of the program around it. */
    public interface Host {
        void showToast(String text);

        void quit();

        /** Opens a checked http, https or mailto URL; false when nothing could be started. */
        boolean open(String url);
    }

    public static final String APP_NAME = "Vocalino";
    /** A second back key within this time quits; later, it counts as a first one again. */
    public static final long EXIT_CONFIRM_NANOS = 2_000_000_000L;

    private static Host host = new DesktopHost();
    private static LongSupplier clock = new SystemClock();
    private static boolean exitArmed = false;
    private static long exitArmedAt = 0L;

    private KpCCUtility() {}

    /** The window front end installs its own host; until then requests are logged. */
    public static synchronized void setHost(Host newHost) {
        host = newHost != null ? newHost : new DesktopHost();
    }

    /** Monotonic nanoseconds; tests drive the exit flow with their own clock. */
    public static synchronized void setClock(LongSupplier nanos) {
        clock = nanos != null ? nanos : new SystemClock();
        exitArmed = false;
    }

    /** A desktop has nothing to vibrate. */
    public static void vibrate(float duration) {}

    /** Opens a new mail to the recipients, the first text as the subject, the second as the body. */
    public static void sendEmail(String[] recipients, String subject, String body) {
        if (recipients == null || recipients.length == 0) return;
        StringBuilder url = new StringBuilder("mailto:");
        for (int i = 0; i < recipients.length; ++i) {
            String address = recipients[i];
            if (address == null || !address.matches("[^@\\s,;?&%]+@[^@\\s,;?&%]+")) {
                log("sendEmail refused: not an e-mail address: " + address);
                return;
            }
            if (i > 0) url.append(',');
            url.append(percentEncode(address, "@"));
        }
        url.append("?subject=").append(percentEncode(subject == null ? "" : subject, ""));
        url.append("&body=").append(percentEncode(body == null ? "" : body, ""));
        openChecked(url.toString());
    }

    /** There are no app stores on the desktop. */
    public static void openAndroidAppOrStore(String packageName, String storeUrl) {
        log("openAndroidAppOrStore: no app store on the desktop (" + packageName + ")");
    }

    /** First back key: the toast with the message; a second within two seconds: quit. */
    public static void exitAndroid(String message, String confirmLabel, String cancelLabel) {
        Host target;
        boolean quit;
        synchronized (KpCCUtility.class) {
            long now = clock.getAsLong();
            quit = exitArmed && now - exitArmedAt <= EXIT_CONFIRM_NANOS;
            exitArmed = !quit;
            exitArmedAt = now;
            target = host;
        }
        if (quit) {
            target.quit();
        } else {
            target.showToast(message);
        }
    }

    /** Opens a web page or a mailto: address; any other kind of URL is refused. */
    public static void openUrl(String url) {
        openChecked(url);
    }

    public static String getAppName() {
        return APP_NAME;
    }

    public static String getAppPackageName() {
        return BuildConfig.PACKAGE_NAME;
    }

    public static String getAppVersionName() {
        return BuildConfig.VERSION;
    }

    /** The analytics key and channel from the native side's settings. */
    public static native String getUmengId();

    public static native String getUmengChannel();

    /** true for an http or https URL with a host, or a mailto: URL; nothing else is handed on. */
    public static boolean isOpenable(String url) {
        if (url == null) return false;
        URI uri;
        try {
            uri = new URI(url);
        } catch (URISyntaxException e) {
            return false;
        }
        String scheme = uri.getScheme();
        if (scheme == null) return false;
        switch (scheme.toLowerCase(Locale.ROOT)) {
            case "http":
            case "https":
                return uri.getHost() != null && !uri.getHost().isEmpty();
            case "mailto":
                return uri.getSchemeSpecificPart() != null && !uri.getSchemeSpecificPart().isEmpty();
            default:
                return false;
        }
    }

    private static void openChecked(String url) {
        if (!isOpenable(url)) {
            log("refused to open: " + url);
            return;
        }
        Host target;
        synchronized (KpCCUtility.class) {
            target = host;
        }
        if (!target.open(url)) log("could not open: " + url);
    }

    /** UTF-8 percent-encoding of everything but the unreserved characters and those kept. */
    static String percentEncode(String text, String keep) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) {
            char c = (char) (b & 0xFF);
            boolean unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                    || (c >= '0' && c <= '9') || "-._~".indexOf(c) >= 0;
            if (unreserved || (c < 0x80 && keep.indexOf(c) >= 0)) {
                out.append(c);
            } else {
                out.append(String.format("%%%02X", b & 0xFF));
            }
        }
        return out.toString();
    }

    static void log(String line) {
        System.err.println("KpCCUtility: " + line);
    }

    /**
     * The monotonic clock as a class of its own: a method reference would
     * start the VM's lambda machinery (about a hundred classes and a class
     * spun at run time) for one clock.
     */
    private static final class SystemClock implements LongSupplier {
        @Override
        public long getAsLong() {
            return System.nanoTime();
        }
    }

    /** Logs the window requests and opens URLs with xdg-open, started without a shell. */
    static final class DesktopHost implements Host {
        @Override
        public void showToast(String text) {
            log("toast: " + text);
        }

        @Override
        public void quit() {
            log("quit requested");
        }

        @Override
        public boolean open(String url) {
            ProcessBuilder builder = new ProcessBuilder("xdg-open", url);
            builder.redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")));
            builder.redirectOutput(ProcessBuilder.Redirect.DISCARD);
            builder.redirectError(ProcessBuilder.Redirect.INHERIT);
            try {
                builder.start();
                return true;
            } catch (IOException e) {
                log("xdg-open: " + e.getMessage());
                return false;
            }
        }
    }
}
