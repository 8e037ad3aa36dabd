package org.tovimarel.test;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import org.tovimarel.app.AndroidJNI;
import org.tovimarel.engine.EngineActivity;
import org.tovimarel.engine.EngineRenderer;

/**
 * Drives the game library's natives from a JVM as the app's Java part would: paths, the
 * first surface (launch, which asks the Java part for the device's language), frames,
 * touches, the back key, pause and resume, the bridge class's natives from other threads
 * (with their message boxes), and a re-created surface. Checks what the stand-ins received
 * and what the settings file holds.
 * Run through IsolatedLauncher with -Dtovimarel.library=<path of the game library>.
 * Exits non-zero when a check fails.
 */
public final class GameNativesTest {
    private static final String CALL_MULTILANG = "org/tovimarel/app/AppActivity.call_multilang";
    private static final String DEVICE_LANGUAGE = "org/tovimarel/engine/EngineActivity.getDeviceLanguage";
    private static final String MESSAGE_BOX = "org/tovimarel/engine/EngineActivity.showMessageBox";

    private static final List<String> failures = new ArrayList<>();

    private GameNativesTest() {}

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures.add(what);
    }

    /** Message boxes shown, each as a CallLog line, that arrived on the "java-part" thread. */
    private static List<String> messageBoxes() {
        List<String> out = new ArrayList<>();
        for (CallLog.Entry e : CallLog.entries()) {
            String line = e.toString();
            if (line.startsWith(MESSAGE_BOX) && e.thread.getName().equals("java-part")) out.add(line);
        }
        return out;
    }

    private static List<String> languageCalls() {
        List<String> out = new ArrayList<>();
        for (String line : CallLog.lines()) {
            if (line.startsWith(CALL_MULTILANG)) out.add(line);
        }
        return out;
    }

    private static String stored(Path data) throws IOException {
        Path file = data.resolve("UserDefault.json");
        return Files.exists(file) ? new String(Files.readAllBytes(file), StandardCharsets.UTF_8) : "";
    }

    private static boolean holds(String json, String key, String value) {
        return Pattern.compile("\"" + Pattern.quote(key) + "\"\\s*:\\s*" + Pattern.quote(value) + "\\b")
                .matcher(json).find();
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) EngineRenderer.nativeRender();
    }

    private static void onOtherThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r, "java-part");
        t.start();
        t.join();
    }

    private static void removeAll(Path folder) throws IOException {
        try (Stream<Path> paths = Files.walk(folder)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    public static void main(String[] args) throws Exception {
        String library = System.getProperty("tovimarel.library");
        if (library == null) {
            System.err.println("set -Dtovimarel.library to the game library");
            System.exit(2);
        }
        Path root = Files.createTempDirectory("tovimarel-natives");
        Path assets = Files.createDirectories(root.resolve("assets"));
        Path data = Files.createDirectories(root.resolve("data"));
        try {
            run(library, assets, data);
        } finally {
            removeAll(root);
        }
        System.out.println(failures.isEmpty() ? "all checks passed" : failures.size() + " checks failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    private static void run(String library, Path assets, Path data) throws Exception {
        System.load(library);

        // Progress of an earlier run: every level finished.
        Files.write(data.resolve("UserDefault.json"), "{\"LevelNo\": 14}\n".getBytes(StandardCharsets.UTF_8));
        EngineRenderer.nativeSetPaths(assets.toString(), data.toString());
        // Asked of the Java part at launch: no nativeSetLanguage before the first surface.
        EngineActivity.setDeviceLanguage("ko");
        CallLog.clear();
        EngineRenderer.nativeInit(1280, 800);
        check(CallLog.lines().contains(DEVICE_LANGUAGE + "()"),
                "launch asks the Java part for the device's language, got " + CallLog.lines());
        check(languageCalls().equals(List.of(CALL_MULTILANG + "(5)", CALL_MULTILANG + "(5)")),
                "launch on a Korean device tells the Java part \"5\" twice, got " + languageCalls());
        String first = stored(data);
        check(holds(first, "LevelNo", "14"), "launch keeps the stored progress LevelNo 14: " + first);
        check(holds(first, "GAmeFirstTime", "false"), "launch stores GAmeFirstTime false: " + first);

        frames(10);
        EngineRenderer.nativeTouchesBegin(0, 640f, 400f);
        EngineRenderer.nativeTouchesMove(new int[] {0}, new float[] {650f}, new float[] {410f});
        EngineRenderer.nativeTouchesEnd(0, 650f, 410f);
        EngineRenderer.nativeTouchesBegin(1, 10f, 10f);
        EngineRenderer.nativeTouchesCancel(new int[] {1, 2}, new float[] {10f}, new float[] {10f, 11f});
        EngineRenderer.nativeTouchesMove(null, null, null);
        EngineRenderer.nativeKeyBack();
        frames(2);
        check(true, "touches, uneven and null touch arrays and the back key are taken");

        onOtherThread(() -> {
            AndroidJNI.ScaleMyView("89");
            AndroidJNI.ScaleMyView("abc");
            AndroidJNI.ScaleMyView("99999999999999999999999");
            AndroidJNI.ScaleMyView(null);
            AndroidJNI.ScaleMyView("99");
        });
        frames(40);
        check(true, "ScaleMyView from another Java thread, with a null text too");

        CallLog.clear();
        onOtherThread(AndroidJNI::isAdColonyAdAvailable);
        check(holds(stored(data), "isAdColonyAdAvailable", "true"),
                "isAdColonyAdAvailable stores true and flushes: " + stored(data));
        check(messageBoxes().equals(List.of(MESSAGE_BOX + "(AdColony ad Available, AdColony ad Available)")),
                "isAdColonyAdAvailable shows its message box through the Java part, on the calling thread, got "
                        + messageBoxes());
        CallLog.clear();
        onOtherThread(AndroidJNI::AdColonyVideoShown);
        check(holds(stored(data), "isAdColonyAdAvailable", "false"),
                "AdColonyVideoShown stores false and flushes: " + stored(data));
        check(messageBoxes().equals(List.of(MESSAGE_BOX + "(AdColony Video Compelte, AdColony Video Compelte)")),
                "AdColonyVideoShown shows its message box through the Java part, on the calling thread, got "
                        + messageBoxes());

        EngineRenderer.nativeOnPause();
        frames(5);
        EngineRenderer.nativeOnResume();
        frames(5);
        check(true, "pause and resume");

        CallLog.clear();
        EngineRenderer.nativeInit(1280, 800);
        frames(2);
        check(languageCalls().isEmpty(),
                "a re-created surface does not launch again, got " + languageCalls());
    }
}
