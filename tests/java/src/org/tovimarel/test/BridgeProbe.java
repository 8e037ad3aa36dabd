package org.tovimarel.test;

/**
 * Natives of the bridge_probe test library: each makes calls through the engine's JNI
 * bridge. argUtf8 is the string argument's UTF-8 bytes, or null for a call with none.
 */
final class BridgeProbe {
    private BridgeProbe() {}

    /** One call from the calling Java thread. */
    static native void call(String className, String method, String signature, byte[] argUtf8);

    /** One call from a new native thread that is not attached to the VM; returns "" or a problem. */
    static native String callFromNativeThread(String className, String method, String signature, byte[] argUtf8);

    /** One call from a native thread the probe attached itself; returns "" or a problem. */
    static native String callFromAttachedThread(String className, String method, String signature, byte[] argUtf8);

    /** One call while the engine keeps no VM; the VM is kept again afterwards. */
    static native void callWithoutVm(String className, String method, String signature, byte[] argUtf8);

    /** times calls from the calling Java thread, within one native frame. */
    static native void callRepeatedly(String className, String method, String signature, int times);

    /** One call with a String for each element of args, from the calling Java thread. */
    static native void callWithArgs(String className, String method, String signature, String[] args);

    /** One call for a String; its UTF-8 bytes, or null when the bridge gave none. */
    static native byte[] callForString(String className, String method, String signature);

    /** The static getter, then method on the object it returns; argUtf8 as for call. */
    static native void callOnResultOf(String className, String getter, String getterSignature,
            String method, String signature, byte[] argUtf8);

    /** The engine's log lines since the last take, one per element. */
    static native String[] takeLog();
}
