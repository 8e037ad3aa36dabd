package org.tovimarel.engine;

import org.tovimarel.test.CallLog;

/** Stand-in for the engine's activity class. */
public final class EngineActivity {
    static final String NAME = "org/tovimarel/engine/EngineActivity";

    /** What getDeviceLanguage answers; null as a Java part that cannot tell. */
    private static volatile String deviceLanguage = null;

    private EngineActivity() {}

    /** Test hook: the device's language code getDeviceLanguage answers from now on. */
    public static void setDeviceLanguage(String code) {
        deviceLanguage = code;
    }

    /** "()V": shows an interstitial ad. */
    public static void showInterstitialAd() {
        CallLog.record(NAME, "showInterstitialAd");
    }

    /** "()Ljava/lang/String;": the device's two-letter language code. */
    public static String getDeviceLanguage() {
        CallLog.record(NAME, "getDeviceLanguage");
        return deviceLanguage;
    }

    /** "(Ljava/lang/String;Ljava/lang/String;)V": shows a system message box. */
    public static void showMessageBox(String title, String text) {
        CallLog.record(NAME, "showMessageBox", title, text);
    }
}
