package org.tovimarel.test;

/** Methods that record their call and then throw or return null, as a broken Java part might. */
public final class Faulty {
    private static final String NAME = "org/tovimarel/test/Faulty";

    private Faulty() {}

    /** "()V". */
    public static void fail() {
        CallLog.record(NAME, "fail");
        throw new IllegalStateException("thrown on purpose by the stand-in");
    }

    /** "()Ljava/lang/String;". */
    public static String failForString() {
        CallLog.record(NAME, "failForString");
        throw new IllegalStateException("thrown on purpose by the stand-in");
    }

    /** "()Ljava/lang/Object;": no object. */
    public static Object nothing() {
        CallLog.record(NAME, "nothing");
        return null;
    }

    /** "()Lorg/tovimarel/test/Faulty;": an object whose method throws. */
    public static Faulty instance() {
        CallLog.record(NAME, "instance");
        return new Faulty();
    }

    /** "()V", on an instance. */
    public void failHere() {
        CallLog.record(NAME, "failHere");
        throw new IllegalStateException("thrown on purpose by the stand-in");
    }
}
