package org.tovimarel.test;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.Objects;

import org.tovimarel.engine.EngineActivity;

/**
 * Drives the engine's JNI bridge from a JVM and checks what the stand-ins received.
 * Run through IsolatedLauncher with -Dtovimarel.library=<path of the bridge_probe library>.
 * Exits non-zero when a case fails.
 */
public final class BridgeProbeTest {
    private static final String ACTIVITY = "org/tovimarel/app/AppActivity";
    private static final String ENGINE_ACTIVITY = "org/tovimarel/engine/EngineActivity";
    private static final String RETURNS_ACTIVITY = "()Lorg/tovimarel/app/AppActivity;";
    private static final String TAKES_STRING = "(Ljava/lang/String;)V";
    private static final String TAKES_TWO_STRINGS = "(Ljava/lang/String;Ljava/lang/String;)V";
    private static final String RETURNS_STRING = "()Ljava/lang/String;";
    private static final String RETURNS_OBJECT = "()Ljava/lang/Object;";

    private interface Action {
        /** Runs the case; returns "" or a problem seen on the native side. */
        String run();
    }

    private static final class Case {
        final String name;
        final Action action;
        final List<String> expectedCalls;
        /** Text each expected log line contains; as many lines as entries. */
        final List<String> expectedLog;

        Case(String name, Action action, List<String> expectedCalls, List<String> expectedLog) {
            this.name = name;
            this.action = action;
            this.expectedCalls = expectedCalls;
            this.expectedLog = expectedLog;
        }
    }

    private static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    private static Action onJavaThread(String cls, String method, String sig, byte[] arg) {
        return () -> {
            BridgeProbe.call(cls, method, sig, arg);
            return "";
        };
    }

    /** A call for a String that must answer expected (null: no answer). */
    private static Action answers(String deviceLanguage, String cls, String method, String sig, String expected) {
        return () -> {
            EngineActivity.setDeviceLanguage(deviceLanguage);
            byte[] got = BridgeProbe.callForString(cls, method, sig);
            String text = got == null ? null : new String(got, StandardCharsets.UTF_8);
            return Objects.equals(text, expected) ? "" : "answer: expected " + expected + ", got " + text;
        };
    }

    private static Action onResultOf(String cls, String getter, String getterSig, String method, String sig) {
        return () -> {
            BridgeProbe.callOnResultOf(cls, getter, getterSig, method, sig, null);
            return "";
        };
    }

    private static List<String> calls(String... lines) {
        return Arrays.asList(lines);
    }

    private static List<String> logs(String... parts) {
        return Arrays.asList(parts);
    }

    private static List<String> times(int n, String line) {
        return Collections.nCopies(n, line);
    }

    public static void main(String[] args) {
        String library = System.getProperty("tovimarel.library");
        if (library == null) {
            System.err.println("set -Dtovimarel.library to the bridge_probe library");
            System.exit(2);
        }
        // The natively attached thread's case only means something when the system class
        // loader cannot see the stand-ins.
        try {
            ClassLoader.getSystemClassLoader().loadClass("org.tovimarel.app.AppActivity");
            System.err.println("the stand-ins must not be on the class path; run through IsolatedLauncher");
            System.exit(2);
        } catch (ClassNotFoundException expected) {
            // as it should be
        }
        System.load(library);

        final Thread mainThread = Thread.currentThread();
        List<Case> cases = new ArrayList<>();
        cases.add(new Case("no argument, void result",
                onJavaThread(ENGINE_ACTIVITY, "showInterstitialAd", "()V", null),
                calls(ENGINE_ACTIVITY + ".showInterstitialAd()"), logs()));
        cases.add(new Case("no argument, object result ignored",
                onJavaThread(ACTIVITY, "showMore", RETURNS_ACTIVITY, null),
                calls(ACTIVITY + ".showMore()"), logs()));
        cases.add(new Case("one string argument",
                onJavaThread(ACTIVITY, "call_multilang", TAKES_STRING, utf8("5")),
                calls(ACTIVITY + ".call_multilang(5)"), logs()));
        cases.add(new Case("empty string argument",
                onJavaThread(ACTIVITY, "call_multilang", TAKES_STRING, utf8("")),
                calls(ACTIVITY + ".call_multilang()"), logs()));
        cases.add(new Case("string beyond ASCII and beyond the BMP arrives unchanged",
                onJavaThread(ACTIVITY, "call_multilang", TAKES_STRING, utf8("\u00e9\u65e5\ud83d\ude00")),
                calls(ACTIVITY + ".call_multilang(\u00e9\u65e5\ud83d\ude00)"), logs()));
        cases.add(new Case("malformed UTF-8 arrives with replacement characters",
                onJavaThread(ACTIVITY, "call_multilang", TAKES_STRING, new byte[] {'5', (byte) 0xff, (byte) 0xc3}),
                calls(ACTIVITY + ".call_multilang(5\ufffd\ufffd)"), logs("not valid UTF-8")));
        cases.add(new Case("two string arguments",
                () -> {
                    BridgeProbe.callWithArgs(ENGINE_ACTIVITY, "showMessageBox", TAKES_TWO_STRINGS,
                            new String[] {"Title", "Text \u00e9"});
                    return "";
                },
                calls(ENGINE_ACTIVITY + ".showMessageBox(Title, Text \u00e9)"), logs()));
        cases.add(new Case("two string arguments for a signature of one do nothing",
                () -> {
                    BridgeProbe.callWithArgs(ACTIVITY, "call_multilang", TAKES_STRING, new String[] {"1", "2"});
                    return "";
                },
                calls(), logs("does not fit 2 argument(s)")));
        cases.add(new Case("String result comes back",
                answers("ko", ENGINE_ACTIVITY, "getDeviceLanguage", RETURNS_STRING, "ko"),
                calls(ENGINE_ACTIVITY + ".getDeviceLanguage()"), logs()));
        cases.add(new Case("String result beyond ASCII and beyond the BMP comes back unchanged",
                answers("\u00e9\u65e5\ud83d\ude00", ENGINE_ACTIVITY, "getDeviceLanguage", RETURNS_STRING,
                        "\u00e9\u65e5\ud83d\ude00"),
                calls(ENGINE_ACTIVITY + ".getDeviceLanguage()"), logs()));
        cases.add(new Case("unpaired surrogate in a String result comes back as a replacement character",
                answers("k\ud800o", ENGINE_ACTIVITY, "getDeviceLanguage", RETURNS_STRING, "k\ufffdo"),
                calls(ENGINE_ACTIVITY + ".getDeviceLanguage()"), logs()));
        cases.add(new Case("null String result gives no answer",
                answers(null, ENGINE_ACTIVITY, "getDeviceLanguage", RETURNS_STRING, null),
                calls(ENGINE_ACTIVITY + ".getDeviceLanguage()"), logs()));
        cases.add(new Case("String call of a method returning something else does nothing",
                answers("ko", ACTIVITY, "showMore", RETURNS_ACTIVITY, null),
                calls(), logs("does not return a String")));
        cases.add(new Case("String call of a method that throws gives no answer",
                answers("ko", "org/tovimarel/test/Faulty", "failForString", RETURNS_STRING, null),
                calls("org/tovimarel/test/Faulty.failForString()"), logs("threw")));
        cases.add(new Case("instance call on the object a static getter returns",
                onResultOf(ACTIVITY, "getAd", RETURNS_OBJECT, "adshow", "()V"),
                calls(ACTIVITY + ".getAd()", "org/tovimarel/app/Banner.adshow()"), logs()));
        cases.add(new Case("instance call on a null object does nothing more",
                onResultOf("org/tovimarel/test/Faulty", "nothing", RETURNS_OBJECT, "adshow", "()V"),
                calls("org/tovimarel/test/Faulty.nothing()"), logs("returned null")));
        cases.add(new Case("instance call of a method the object lacks does nothing more",
                onResultOf(ACTIVITY, "getAd", RETURNS_OBJECT, "noSuchMethod", "()V"),
                calls(ACTIVITY + ".getAd()"), logs("has no method noSuchMethod()V")));
        cases.add(new Case("instance call through a getter without an object does nothing",
                onResultOf(ENGINE_ACTIVITY, "showInterstitialAd", "()V", "adshow", "()V"),
                calls(), logs("does not return an object")));
        cases.add(new Case("instance call whose signature does not fit does not run the getter",
                onResultOf(ACTIVITY, "getAd", RETURNS_OBJECT, "adshow", TAKES_STRING),
                calls(), logs("does not fit 0 argument(s)")));
        cases.add(new Case("exception thrown by an instance method is cleared",
                onResultOf("org/tovimarel/test/Faulty", "instance", "()Lorg/tovimarel/test/Faulty;", "failHere", "()V"),
                calls("org/tovimarel/test/Faulty.instance()", "org/tovimarel/test/Faulty.failHere()"), logs("threw")));
        cases.add(new Case("missing class does nothing",
                onJavaThread("org/tovimarel/app/NoSuchActivity", "showMore", RETURNS_ACTIVITY, null),
                calls(), logs("no class org/tovimarel/app/NoSuchActivity")));
        cases.add(new Case("dotted class name does nothing",
                onJavaThread("org.tovimarel.app.AppActivity", "showMore", RETURNS_ACTIVITY, null),
                calls(), logs("not in slash form")));
        cases.add(new Case("missing method does nothing",
                onJavaThread(ACTIVITY, "noSuchMethod", "()V", null),
                calls(), logs("no static method org/tovimarel/app/AppActivity.noSuchMethod()V")));
        cases.add(new Case("wrong signature does nothing",
                onJavaThread(ACTIVITY, "showMore", "()V", null),
                calls(), logs("no static method org/tovimarel/app/AppActivity.showMore()V")));
        cases.add(new Case("signature that wants a string, called without one, does nothing",
                onJavaThread(ACTIVITY, "call_multilang", TAKES_STRING, null),
                calls(), logs("does not fit")));
        cases.add(new Case("signature with other arguments does nothing",
                onJavaThread(ACTIVITY, "call_multilang", "(I)V", utf8("5")),
                calls(), logs("does not fit")));
        cases.add(new Case("exception thrown by the method is cleared",
                onJavaThread("org/tovimarel/test/Faulty", "fail", "()V", null),
                calls("org/tovimarel/test/Faulty.fail()"), logs("threw")));
        cases.add(new Case("call with no VM kept does nothing",
                () -> {
                    BridgeProbe.callWithoutVm(ACTIVITY, "hideMore", RETURNS_ACTIVITY, null);
                    return "";
                },
                calls(), logs("no Java VM")));
        cases.add(new Case("call from an unattached native thread attaches it and detaches it again",
                () -> {
                    String problem = BridgeProbe.callFromNativeThread(ACTIVITY, "call_multilang", TAKES_STRING, utf8("10"));
                    if (!problem.isEmpty()) return problem;
                    for (CallLog.Entry e : CallLog.entries()) {
                        if (e.thread == mainThread) return "call arrived on the main thread";
                        if (e.thread.isAlive()) return "the attached thread is still alive in Java";
                    }
                    return "";
                },
                calls(ACTIVITY + ".call_multilang(10)"), logs()));
        cases.add(new Case("call from a native thread attached by its owner leaves it attached",
                () -> BridgeProbe.callFromAttachedThread(ACTIVITY, "mainScreenTrue", RETURNS_ACTIVITY, null),
                calls(ACTIVITY + ".mainScreenTrue()"), logs()));
        // Run with -Xcheck:jni: a local reference kept per call exceeds the frame's capacity.
        cases.add(new Case("many calls in one native frame",
                () -> {
                    BridgeProbe.callRepeatedly(ACTIVITY, "mainScreenFalse", RETURNS_ACTIVITY, 200);
                    return "";
                },
                times(200, ACTIVITY + ".mainScreenFalse()"), logs()));

        int failed = 0;
        for (Case c : cases) {
            CallLog.clear();
            BridgeProbe.takeLog();
            String problem;
            try {
                problem = c.action.run();
            } catch (Throwable t) {
                problem = "Java saw " + t;
            }
            List<String> got = CallLog.lines();
            List<String> log = Arrays.asList(BridgeProbe.takeLog());
            List<String> why = new ArrayList<>();
            if (!problem.isEmpty()) why.add(problem);
            if (!got.equals(c.expectedCalls)) {
                why.add("calls: expected " + CallLog.describe(c.expectedCalls) + ", got " + CallLog.describe(got));
            }
            boolean logOk = log.size() == c.expectedLog.size();
            for (int i = 0; logOk && i < log.size(); ++i) logOk = log.get(i).contains(c.expectedLog.get(i));
            if (!logOk) {
                why.add("log: expected lines containing " + CallLog.describe(c.expectedLog) + ", got " + CallLog.describe(log));
            }
            if (why.isEmpty()) {
                System.out.println("ok   " + c.name);
            } else {
                ++failed;
                System.out.println("FAIL " + c.name + ": " + String.join("; ", why));
            }
        }
        System.out.println((cases.size() - failed) + " of " + cases.size() + " cases passed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
