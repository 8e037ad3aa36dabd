package org.tovimarel.engine;

import org.tovimarel.test.CallLog;

/** Stand-in for the engine's GL surface view: its static multi-touch switches. */
public final class EngineGLSurfaceView {
    static final String NAME = "org/tovimarel/engine/EngineGLSurfaceView";

    private EngineGLSurfaceView() {}

    /** "()V". */
    public static void multitouchon() {
        CallLog.record(NAME, "multitouchon");
    }

    /** "()V". */
    public static void multitouchoff() {
        CallLog.record(NAME, "multitouchoff");
    }
}
