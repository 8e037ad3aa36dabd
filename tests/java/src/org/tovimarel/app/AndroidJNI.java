package org.tovimarel.app;

import org.tovimarel.test.CallLog;

/**
 * Stand-in for the app's bridge class: one static method the game calls, and the native
 * methods the game library implements (bound when that library is loaded).
 */
public final class AndroidJNI {
    static final String NAME = "org/tovimarel/app/AndroidJNI";

    private AndroidJNI() {}

    /** "()V": opens the share sheet for the saved screenshot. */
    public static void SaveImageAndroidJNI() {
        CallLog.record(NAME, "SaveImageAndroidJNI");
    }

    /** The view scale request, as decimal text. */
    public static native void ScaleMyView(String text);

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();
}
