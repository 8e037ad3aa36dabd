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

    /** The engine's log lines since the last take, one per element. */
    static native String[] takeLog();
}
