package org.tovimarel.test;

/** The native of the demo_class_probe test library. */
final class DemoClassProbe {
    private DemoClassProbe() {}

    /**
     * Runs the game's demoClass function named ("Show_Banner", "My_LanguageCodeIs(19)"...)
     * through the JNI bridge; false when the library knows no function of that name.
     */
    static native boolean call(String function);
}
