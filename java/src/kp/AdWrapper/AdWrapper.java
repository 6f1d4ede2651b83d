package kp.AdWrapper;

/**
 * Banner ads on the desktop: there is no ad network here, so every request
 * is answered at once with "no ad" (0). Dip and pixels convert at the
 * desktop's density.
 */
public final class AdWrapper {
    /**
     * Pixels per dip. The desktop draws the phone-sized frame at two pixels
     * per point, the density of the phones it stands in for; a host that
     * scales differently passes -Dvocalino.density.
     */
    public static final float DEFAULT_DENSITY = 2.0f;

    private AdWrapper() {}

    public static float density() {
        String value = System.getProperty("vocalino.density");
        if (value != null) {
            try {
                float d = Float.parseFloat(value);
                if (d > 0 && !Float.isInfinite(d)) return d;
            } catch (NumberFormatException e) {
                // reported below, then the default
            }
            System.err.println("AdWrapper: vocalino.density is not a positive number: " + value);
        }
        return DEFAULT_DENSITY;
    }

    public static float jniDip2Px(float dip) {
        return dip * density();
    }

    public static float jniPx2Dip(float px) {
        return px / density();
    }

    public static void jniAdmobRequest(float x1, float y1, float w1, float h1, float x2, float y2,
            float w2, float h2, String adUnitId) {
        try {
            jniHandleAdmobRequestCallback(0);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("AdWrapper: the native library is not bound: " + e.getMessage());
        }
    }

    public static void jniAdmobStop() {}

    /** The request's outcome, non-zero for success. */
    public static native void jniHandleAdmobRequestCallback(int result);
}
