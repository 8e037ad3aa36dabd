package org.tovimarel.test;

/**
 * Stands in for the Java part's GL surface: a GL ES context of Mesa's headless EGL
 * platform, drawing into a pbuffer, made current on the calling thread (natives in the
 * headless_gl test library, loaded from -Dtovimarel.headlessgl).
 */
public final class HeadlessGL {
    private HeadlessGL() {}

    /** Loads the natives. */
    public static void load() {
        String library = System.getProperty("tovimarel.headlessgl");
        if (library == null) throw new IllegalStateException("set -Dtovimarel.headlessgl");
        System.load(library);
    }

    /** Makes a width x height context current on this thread; null, or why it cannot. */
    public static native String create(int width, int height);

    /** Destroys the context, as a device loses it. */
    public static native void destroy();

    /** The pixels of the surface, RGBA, rows from the top; null without a context. */
    public static native byte[] readPixels();

    /** GL_RENDERER of the current context, or null. */
    public static native String renderer();
}
