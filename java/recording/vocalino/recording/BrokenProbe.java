package vocalino.recording;

/** A class whose initialisation fails: looking up its methods must fail cleanly. */
public final class BrokenProbe {
    static {
        if (Boolean.parseBoolean("true")) throw new IllegalStateException("broken on purpose");
    }

    private BrokenProbe() {}

    public static void call() {}
}
