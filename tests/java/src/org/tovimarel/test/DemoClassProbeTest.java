package org.tovimarel.test;

import java.util.ArrayList;
import java.util.List;

/**
 * Runs each of the game's calls into the app's Java part (demoClass) through the JNI
 * bridge and checks that the stand-ins received exactly the expected calls: the class
 * paths and signatures the game uses are the ones the Java part declares.
 * Run through IsolatedLauncher with -Dtovimarel.library=<path of demo_class_probe>.
 * Exits non-zero when a case fails.
 */
public final class DemoClassProbeTest {
    private static final String ACTIVITY = "org/tovimarel/app/AppActivity";
    private static final String BRIDGE = "org/tovimarel/app/AndroidJNI";
    private static final String ENGINE = "org/tovimarel/engine/";

    private DemoClassProbeTest() {}

    private static final class Case {
        final String function;
        final List<String> expectedCalls;

        Case(String function, String... expectedCalls) {
            this.function = function;
            this.expectedCalls = List.of(expectedCalls);
        }
    }

    public static void main(String[] args) {
        String library = System.getProperty("tovimarel.library");
        if (library == null) {
            System.err.println("set -Dtovimarel.library to the demo_class_probe library");
            System.exit(2);
        }
        System.load(library);

        List<Case> cases = new ArrayList<>();
        cases.add(new Case("ZentuPromotion_ShowMoreButton", ACTIVITY + ".showMore()"));
        cases.add(new Case("ZentuPromotion_HideMoreButton", ACTIVITY + ".hideMore()"));
        cases.add(new Case("ZentuPromotion_ShowHomeScreenPopup(true)", ACTIVITY + ".mainScreenTrue()"));
        cases.add(new Case("ZentuPromotion_ShowHomeScreenPopup(false)", ACTIVITY + ".mainScreenFalse()"));
        cases.add(new Case("My_LanguageCodeIs(19)", ACTIVITY + ".call_multilang(1)"));
        cases.add(new Case("ShowFullScreenAd", ENGINE + "EngineActivity.showInterstitialAd()"));
        cases.add(new Case("Open_Share_Sheet", BRIDGE + ".SaveImageAndroidJNI()"));
        cases.add(new Case("getInstance", ACTIVITY + ".getInstance()"));
        cases.add(new Case("setMultiTouchOn(true)", ENGINE + "EngineGLSurfaceView.multitouchon()"));
        cases.add(new Case("setMultiTouchOn(false)", ENGINE + "EngineGLSurfaceView.multitouchoff()"));
        // The banner's own methods, on the object getAd returns.
        cases.add(new Case("Show_Banner", ACTIVITY + ".getAd()", "org/tovimarel/app/Banner.adshow()"));
        cases.add(new Case("Hide_Banner", ACTIVITY + ".getAd()", "org/tovimarel/app/Banner.adhide()"));
        cases.add(new Case("ShowAdColonyAd", ENGINE + "RewardedVideoActivity.showAdColonyVideoAd()"));

        int failed = 0;
        for (Case c : cases) {
            CallLog.clear();
            String problem = "";
            if (!DemoClassProbe.call(c.function)) {
                problem = "the probe has no function " + c.function;
            } else if (!CallLog.lines().equals(c.expectedCalls)) {
                problem = "expected " + CallLog.describe(c.expectedCalls) + ", got " + CallLog.describe(CallLog.lines());
            }
            if (problem.isEmpty()) {
                System.out.println("ok   " + c.function);
            } else {
                ++failed;
                System.out.println("FAIL " + c.function + ": " + problem);
            }
        }
        System.out.println((cases.size() - failed) + " of " + cases.size() + " cases passed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
