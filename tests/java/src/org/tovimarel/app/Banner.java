package org.tovimarel.app;

import org.tovimarel.test.CallLog;

/** Stand-in for the banner object the activity's getAd returns: two instance methods. */
public final class Banner {
    static final String NAME = "org/tovimarel/app/Banner";

    Banner() {}

    /** "()V": shows the banner. */
    public void adshow() {
        CallLog.record(NAME, "adshow");
    }

    /** "()V": hides the banner. */
    public void adhide() {
        CallLog.record(NAME, "adhide");
    }
}
