package vocalino.cds;

/**
 * Loads and initialises the classes of the window's Java side, as the window
 * does when its VM starts, so that the build can list every class a start
 * needs and archive them (cmake/CdsArchive.cmake). Run with the jar on the
 * boot class path, as the window has it.
 */
public final class ClassListRun {
    private ClassListRun() {}

    public static void main(String[] args) throws ClassNotFoundException {
        for (String name : new String[] {
                 "kp.KpCCUtility.KpCCUtility", "kp.KpCCUtility.WindowHost", "kp.AdWrapper.AdWrapper"}) {
            Class.forName(name, true, null);
        }
    }
}
