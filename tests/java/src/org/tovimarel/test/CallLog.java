package org.tovimarel.test;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Every call a stand-in of the app's Java part received, in order, from any thread. */
public final class CallLog {
    /** One received call. */
    public static final class Entry {
        /** Receiving class in JNI slash form, e.g. "org/tovimarel/app/AppActivity". */
        public final String className;
        public final String method;
        public final List<String> args;
        /** The thread the call arrived on. */
        public final Thread thread;

        Entry(String className, String method, String[] args) {
            this.className = className;
            this.method = method;
            this.args = List.of(args);
            this.thread = Thread.currentThread();
        }

        /** "org/tovimarel/app/AppActivity.call_multilang(5)"; arguments joined by ", ". */
        @Override
        public String toString() {
            return className + "." + method + "(" + String.join(", ", args) + ")";
        }
    }

    private static final List<Entry> entries = new ArrayList<>();

    private CallLog() {}

    /** Called by the stand-ins: records className.method(args) on the calling thread. */
    public static synchronized void record(String className, String method, String... args) {
        entries.add(new Entry(className, method, args));
    }

    /** A copy of the calls received so far, oldest first. */
    public static synchronized List<Entry> entries() {
        return new ArrayList<>(entries);
    }

    /** The calls received so far, each as Entry.toString(). */
    public static synchronized List<String> lines() {
        List<String> out = new ArrayList<>();
        for (Entry e : entries) out.add(e.toString());
        return out;
    }

    public static synchronized void clear() {
        entries.clear();
    }

    /** Renders lines for a failure message. */
    public static String describe(List<String> lines) {
        return lines.isEmpty() ? "(none)" : Arrays.toString(lines.toArray());
    }
}
