package org.tovimarel.engine;

import org.tovimarel.test.CallLog;

/**
 * Stand-in for the engine's audio class: the game library's music and sound effects, as
 * static calls. Paths are files of the assets folder (or the names as the game gives them
 * when that folder lacks them); volumes are 0..1; effect ids come from the library.
 */
public final class EngineAudio {
    static final String NAME = "org/tovimarel/engine/EngineAudio";

    private EngineAudio() {}

    /** "(Ljava/lang/String;)V". */
    public static void preloadBackgroundMusic(String path) {
        CallLog.record(NAME, "preloadBackgroundMusic", path);
    }

    /** "(Ljava/lang/String;Z)V": starts path from its beginning, looping when loop is true. */
    public static void playBackgroundMusic(String path, boolean loop) {
        CallLog.record(NAME, "playBackgroundMusic", path, String.valueOf(loop));
    }

    /** "()V". */
    public static void stopBackgroundMusic() {
        CallLog.record(NAME, "stopBackgroundMusic");
    }

    /** "()V". */
    public static void pauseBackgroundMusic() {
        CallLog.record(NAME, "pauseBackgroundMusic");
    }

    /** "()V". */
    public static void resumeBackgroundMusic() {
        CallLog.record(NAME, "resumeBackgroundMusic");
    }

    /** "(F)V". */
    public static void setBackgroundMusicVolume(float volume) {
        CallLog.record(NAME, "setBackgroundMusicVolume", String.valueOf(volume));
    }

    /** "(Ljava/lang/String;)V". */
    public static void preloadEffect(String path) {
        CallLog.record(NAME, "preloadEffect", path);
    }

    /** "(Ljava/lang/String;ZI)V": plays path once, or over and over, as effect id. */
    public static void playEffect(String path, boolean loop, int id) {
        CallLog.record(NAME, "playEffect", path, String.valueOf(loop), String.valueOf(id));
    }

    /** "(I)V". */
    public static void stopEffect(int id) {
        CallLog.record(NAME, "stopEffect", String.valueOf(id));
    }

    /** "()V". */
    public static void stopAllEffects() {
        CallLog.record(NAME, "stopAllEffects");
    }

    /** "()V". */
    public static void pauseAllEffects() {
        CallLog.record(NAME, "pauseAllEffects");
    }

    /** "()V". */
    public static void resumeAllEffects() {
        CallLog.record(NAME, "resumeAllEffects");
    }

    /** "(F)V". */
    public static void setEffectsVolume(float volume) {
        CallLog.record(NAME, "setEffectsVolume", String.valueOf(volume));
    }
}
