package org.tovimarel.engine;

import org.tovimarel.test.CallLog;

/** Stand-in for the engine's activity class. */
public final class EngineActivity {
    static final String NAME = "org/tovimarel/engine/EngineActivity";

    private EngineActivity() {}

    /** "()V": shows an interstitial ad. */
    public static void showInterstitialAd() {
        CallLog.record(NAME, "showInterstitialAd");
    }
}
