package vocalino.recording;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Every call the native side makes into the recording classes, in order, as
 * ASCII lines such as {@code KpCCUtility.exitAndroid("Exit?", "OK", "Cancel")}.
 * Strings are quoted with every character outside printable ASCII written as
 * a UTF-16 code unit escape, so a test reads exactly what Java received.
 */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();

    private CallLog() {}

    public static synchronized void add(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(", ");
            line.append(render(args[i]));
        }
        calls.add(line.append(')').toString());
    }

    /** The calls so far, oldest first; the log starts empty again. */
    public static synchronized String[] take() {
        String[] result = calls.toArray(new String[0]);
        calls.clear();
        return result;
    }

    /** What a getter answers from now on. */
    public static synchronized void setAnswer(String method, String value) {
        answers.put(method, value);
    }

    public static synchronized void clearAnswers() {
        answers.clear();
    }

    public static synchronized String answer(String method, String fallback) {
        return answers.containsKey(method) ? answers.get(method) : fallback;
    }

    public static String render(Object value) {
        if (value == null) return "null";
        if (value instanceof String) return quote((String) value);
        if (value instanceof String[]) {
            String[] items = (String[]) value;
            StringBuilder out = new StringBuilder("[");
            for (int i = 0; i < items.length; ++i) {
                if (i > 0) out.append(", ");
                out.append(render(items[i]));
            }
            return out.append(']').toString();
        }
        return String.valueOf(value);
    }

    public static String quote(String s) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c >= 0x20 && c < 0x7F) {
                out.append(c);
            } else {
                out.append(String.format("\\u%04x", (int) c));
            }
        }
        return out.append('"').toString();
    }
}
