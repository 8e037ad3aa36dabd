package org.tovimarel.engine;

/**
 * Stand-in for the engine's renderer: the natives through which the Java part drives the
 * game library (bound when that library is loaded). Frames run on the caller's thread,
 * which is the game's main thread; touches, the back key, pause and resume only queue
 * events for the next frame.
 */
public final class EngineRenderer {
    private EngineRenderer() {}

    /** Assets folder and writable folder (settings, screenshots); before the first nativeInit. */
    public static native void nativeSetPaths(String assetsFolder, String writableFolder);

    /**
     * The device's two-letter language code, used only while EngineActivity.getDeviceLanguage
     * gives no answer; null or "" for the environment's.
     */
    public static native void nativeSetLanguage(String code);

    /**
     * Where the analytics hits go, a host with an optional ":port", or "off"; before the first
     * nativeInit.
     */
    public static native void nativeSetAnalyticsHost(String host);

    /**
     * The GL surface was created, size in pixels, its context current on the calling thread:
     * the first call launches the game; a later one (the context was lost) reloads what the
     * GPU held.
     */
    public static native void nativeInit(int width, int height);

    /** Runs one frame and draws it into the current context. */
    public static native void nativeRender();

    /** One finger down, in view pixels (y down). */
    public static native void nativeTouchesBegin(int id, float x, float y);

    /** One finger up, in view pixels. */
    public static native void nativeTouchesEnd(int id, float x, float y);

    /** Fingers moved; the three arrays run in parallel. */
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    /** Touches the system took away. */
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** The back key. */
    public static native void nativeKeyBack();

    /** The app goes to the background. */
    public static native void nativeOnPause();

    /** The app comes back to the foreground. */
    public static native void nativeOnResume();
}
