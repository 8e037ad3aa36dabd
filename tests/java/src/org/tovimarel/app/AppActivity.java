package org.tovimarel.app;

import org.tovimarel.test.CallLog;

/**
 * Stand-in for the app's activity class. Its static methods only record the call; those
 * that return the activity (signature "()Lorg/tovimarel/app/AppActivity;") return one
 * shared instance.
 */
public final class AppActivity {
    static final String NAME = "org/tovimarel/app/AppActivity";
    private static final AppActivity instance = new AppActivity();
    private static final Banner banner = new Banner();

    private AppActivity() {}

    public static AppActivity showMore() {
        CallLog.record(NAME, "showMore");
        return instance;
    }

    public static AppActivity hideMore() {
        CallLog.record(NAME, "hideMore");
        return instance;
    }

    public static AppActivity mainScreenTrue() {
        CallLog.record(NAME, "mainScreenTrue");
        return instance;
    }

    public static AppActivity mainScreenFalse() {
        CallLog.record(NAME, "mainScreenFalse");
        return instance;
    }

    public static AppActivity getInstance() {
        CallLog.record(NAME, "getInstance");
        return instance;
    }

    /** "()Ljava/lang/Object;": the banner, whose adshow and adhide the game calls. */
    public static Object getAd() {
        CallLog.record(NAME, "getAd");
        return banner;
    }

    /** "(Ljava/lang/String;)V": the language column as decimal text. */
    public static void call_multilang(String column) {
        CallLog.record(NAME, "call_multilang", column);
    }
}
