package kp.KpCCUtility;

/**
 * The host inside the calculator's window: toasts are drawn by the window and
 * quitting closes it, through native methods the window program registers.
 * Opening links stays with the desktop host.
 */
public final class WindowHost implements KpCCUtility.Host {
    private final KpCCUtility.Host desktop = new KpCCUtility.DesktopHost();

    private static native void nativeShowToast(String text);

    private static native void nativeQuit();

    /** Called by the window program once its natives are registered. */
    public static void install() {
        KpCCUtility.setHost(new WindowHost());
    }

    @Override
    public void showToast(String text) {
        nativeShowToast(text);
    }

    @Override
    public void quit() {
        nativeQuit();
    }

    @Override
    public boolean open(String url) {
        return desktop.open(url);
    }
}
