package org.tovimarel.engine;

import org.tovimarel.test.CallLog;

/** Stand-in for the engine library's activity subclass for rewarded videos. */
public final class RewardedVideoActivity {
    static final String NAME = "org/tovimarel/engine/RewardedVideoActivity";

    private RewardedVideoActivity() {}

    /** "()V": shows a rewarded video. */
    public static void showAdColonyVideoAd() {
        CallLog.record(NAME, "showAdColonyVideoAd");
    }
}
