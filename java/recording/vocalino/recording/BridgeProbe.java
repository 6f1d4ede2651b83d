package vocalino.recording;

/** Static methods of every kind the bridge calls, for the bridge's own tests. */
public final class BridgeProbe {
    private BridgeProbe() {}

    public static String echo(String s) {
        CallLog.add("BridgeProbe.echo", s);
        return s;
    }

    /** The UTF-16 code units the string holds, as hex: "0041 d83d de00". */
    public static String codeUnits(String s) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); ++i) {
            if (i > 0) out.append(' ');
            out.append(String.format("%04x", (int) s.charAt(i)));
        }
        return out.toString();
    }

    public static float scale(float value, int factor) {
        CallLog.add("BridgeProbe.scale", value, factor);
        return value * factor;
    }

    public static boolean longerThan(String s, int length) {
        CallLog.add("BridgeProbe.longerThan", s, length);
        return s.length() > length;
    }

    public static boolean negate(boolean b) {
        CallLog.add("BridgeProbe.negate", b);
        return !b;
    }

    public static void join(String[] items) {
        CallLog.add("BridgeProbe.join", (Object) items);
    }

    public static String nothing() {
        CallLog.add("BridgeProbe.nothing");
        return null;
    }

    public static void fail() {
        CallLog.add("BridgeProbe.fail");
        throw new IllegalStateException("probe failure");
    }

    public static float failFloat() {
        CallLog.add("BridgeProbe.failFloat");
        throw new IllegalStateException("probe failure");
    }

    public static String failString() {
        CallLog.add("BridgeProbe.failString");
        throw new IllegalStateException("probe failure");
    }

    /** The name of the calling thread, to tell an attached native thread. */
    public static String threadName() {
        return Thread.currentThread().getName();
    }
}
