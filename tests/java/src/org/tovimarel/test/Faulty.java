package org.tovimarel.test;

/** A static method that records its call and then throws, as a broken Java part might. */
public final class Faulty {
    private Faulty() {}

    /** "()V". */
    public static void fail() {
        CallLog.record("org/tovimarel/test/Faulty", "fail");
        throw new IllegalStateException("thrown on purpose by the stand-in");
    }
}
