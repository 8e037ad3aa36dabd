package org.tovimarel.test;

import com.sun.net.httpserver.HttpServer;

import java.io.IOException;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.stream.Stream;

import org.tovimarel.engine.EngineRenderer;

/**
 * The game library as a device runs it: a GL ES context current (Mesa's headless EGL, as
 * the Java part's surface would be) when nativeInit and nativeRender are called, the asset
 * pack as the assets folder. Checks that frames are drawn into the context (also after the
 * context was lost and made again), that a walk from the splash screen to the level
 * chooser plays the right music and clips through the engine's audio class, and that the
 * analytics hit of a level build reaches a server on 127.0.0.1.
 * Run through IsolatedLauncher with -Dtovimarel.library=<game library>,
 * -Dtovimarel.headlessgl=<headless_gl library> and -Dtovimarel.assets=<asset pack>.
 * Exits non-zero when a check fails.
 */
public final class GameOnDeviceTest {
    /** A device's surface: the 1024 x 768 design is stretched to it. */
    private static final int WIDTH = 1280;
    private static final int HEIGHT = 800;
    private static final String AUDIO = "org/tovimarel/engine/EngineAudio.";

    private static final List<String> failures = new ArrayList<>();
    private static final List<String> hits = Collections.synchronizedList(new ArrayList<>());

    private GameOnDeviceTest() {}

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok   " : "FAIL ") + what);
        if (!ok) failures.add(what);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) EngineRenderer.nativeRender();
    }

    private static void seconds(double s) {
        frames((int) Math.round(s * 60));
    }

    // Design points (1024 x 768, y up) to the surface's pixels (y down).
    private static float viewX(float x) {
        return x * WIDTH / 1024f;
    }

    private static float viewY(float y) {
        return (768f - y) * HEIGHT / 768f;
    }

    private static void tap(float x, float y) {
        EngineRenderer.nativeTouchesBegin(0, viewX(x), viewY(y));
        frames(1);
        EngineRenderer.nativeTouchesEnd(0, viewX(x), viewY(y));
        frames(1);
    }

    /** A finger dragged from (x1, y) to (x2, y) in 0.2 s, a move every frame. */
    private static void swipe(float x1, float x2, float y) {
        EngineRenderer.nativeTouchesBegin(0, viewX(x1), viewY(y));
        frames(1);
        int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            float x = x1 + (x2 - x1) * i / steps;
            EngineRenderer.nativeTouchesMove(new int[] {0}, new float[] {viewX(x)}, new float[] {viewY(y)});
            frames(1);
        }
        EngineRenderer.nativeTouchesEnd(0, viewX(x2), viewY(y));
        frames(1);
    }

    /** How a frame looks: its share of black pixels and how many colours it has. */
    private static final class Look {
        double black;
        int colours;
    }

    private static Look lookOf(byte[] rgba) {
        Look look = new Look();
        Set<Integer> seen = new HashSet<>();
        int pixels = rgba.length / 4;
        int black = 0;
        for (int i = 0; i < rgba.length; i += 4) {
            int r = rgba[i] & 0xff, g = rgba[i + 1] & 0xff, b = rgba[i + 2] & 0xff;
            if (r < 16 && g < 16 && b < 16) ++black;
            seen.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        }
        look.black = (double) black / pixels;
        look.colours = seen.size();
        return look;
    }

    private static double meanDifference(byte[] a, byte[] b) {
        if (a == null || b == null || a.length != b.length) return 255;
        long total = 0;
        for (int i = 0; i < a.length; ++i) total += Math.abs((a[i] & 0xff) - (b[i] & 0xff));
        return (double) total / a.length;
    }

    private static boolean drawn(byte[] frame, String what) {
        if (frame == null || frame.length != WIDTH * HEIGHT * 4) {
            check(false, what + ": a " + WIDTH + " x " + HEIGHT + " frame can be read back");
            return false;
        }
        Look look = lookOf(frame);
        check(look.black < 0.01 && look.colours > 200,
                what + " is drawn into the current context (black " + look.black + ", colours "
                        + look.colours + ")");
        return true;
    }

    /** The engine audio calls received so far, paths in the assets folder shortened to names. */
    private static List<String> audioCalls(Path assets) {
        List<String> out = new ArrayList<>();
        for (CallLog.Entry e : CallLog.entries()) {
            String line = e.toString();
            if (!line.startsWith(AUDIO)) continue;
            List<String> args = new ArrayList<>();
            for (String arg : e.args) {
                Path p = Paths.get(arg).normalize();
                args.add(p.isAbsolute() && p.startsWith(assets) ? assets.relativize(p).toString() : arg);
            }
            out.add(e.method + "(" + String.join(", ", args) + ")");
        }
        return out;
    }

    private static HttpServer startServer() throws IOException {
        HttpServer server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        server.createContext("/", exchange -> {
            hits.add(exchange.getRequestMethod() + " " + exchange.getRequestURI());
            byte[] body = "ok".getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, body.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(body);
            }
        });
        server.start();
        return server;
    }

    private static void removeAll(Path folder) throws IOException {
        try (Stream<Path> paths = Files.walk(folder)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    public static void main(String[] args) throws Exception {
        String library = System.getProperty("tovimarel.library");
        String assetsFolder = System.getProperty("tovimarel.assets");
        if (library == null || assetsFolder == null) {
            System.err.println("set -Dtovimarel.library, -Dtovimarel.headlessgl and -Dtovimarel.assets");
            System.exit(2);
        }
        Path assets = Paths.get(assetsFolder).toAbsolutePath().normalize();
        Path data = Files.createTempDirectory("tovimarel-device");
        HttpServer server = startServer();
        try {
            run(library, assets, data, server.getAddress().getPort());
        } finally {
            server.stop(0);
            removeAll(data);
        }
        System.out.println(failures.isEmpty() ? "all checks passed" : failures.size() + " checks failed");
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    private static void run(String library, Path assets, Path data, int port) throws Exception {
        HeadlessGL.load();
        System.load(library);

        // Every level open, so the walk can reach level 7.
        Files.write(data.resolve("UserDefault.json"), "{\"LevelNo\": 14}\n".getBytes(StandardCharsets.UTF_8));
        EngineRenderer.nativeSetPaths(assets.toString(), data.toString());
        EngineRenderer.nativeSetAnalyticsHost("127.0.0.1:" + port);
        String error = HeadlessGL.create(WIDTH, HEIGHT);
        check(error == null, "a headless GL ES context is current: " + (error == null ? HeadlessGL.renderer() : error));
        if (error != null) return;

        CallLog.clear();
        EngineRenderer.nativeInit(WIDTH, HEIGHT);
        seconds(6.0);
        drawn(HeadlessGL.readPixels(), "the title screen");

        // The title screen's play sign leads to the level chooser.
        tap(526, 230);
        seconds(5.0);
        drawn(HeadlessGL.readPixels(), "the level chooser");
        List<String> expected = List.of(
                "playBackgroundMusic(Tovimarel_Screen 2.mp3, true)",
                "setBackgroundMusicVolume(0.04)",
                "setBackgroundMusicVolume(1.0)",
                "setEffectsVolume(0.2)",
                "playEffect(tovimarel.mp3, false, 1)",
                "playEffect(play button.mp3, false, 2)",
                "setBackgroundMusicVolume(0.2)",
                "setEffectsVolume(1.0)");
        check(audioCalls(assets).equals(expected),
                "the walk to the chooser plays through EngineAudio " + expected + ", got " + audioCalls(assets));

        // Page 7 of the chooser, then its level: the level's build sends the analytics hit.
        for (int page = 1; page < 7; ++page) {
            swipe(700, 440, 409);
            seconds(0.4);
        }
        tap(512, 409);
        seconds(2.5);
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (hits.isEmpty() && System.nanoTime() < deadline) {
            frames(1);
            Thread.sleep(5);
        }
        frames(5);
        List<String> got = new ArrayList<>(hits);
        check(got.size() == 1 && got.get(0).startsWith("GET /collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Tovimarel&")
                        && got.get(0).contains("&cd=Tovimarel_PictureToPicture&"),
                "level 7's build sends one analytics hit to the loopback server, got " + got);

        // The context is lost and made again: the same round is drawn again.
        byte[] before = HeadlessGL.readPixels();
        if (!drawn(before, "a round of level 7")) return;
        HeadlessGL.destroy();
        error = HeadlessGL.create(WIDTH, HEIGHT);
        check(error == null, "a second context is current: " + error);
        if (error != null) return;
        CallLog.clear();
        EngineRenderer.nativeInit(WIDTH, HEIGHT);
        frames(1);
        byte[] after = HeadlessGL.readPixels();
        if (drawn(after, "the round after the context was made again")) {
            double difference = meanDifference(before, after);
            check(difference < 2.0,
                    "textures and programs are reloaded: the round looks as before (mean difference " + difference + ")");
        }
        check(audioCalls(assets).isEmpty(), "a re-created context starts no sound, got " + audioCalls(assets));

        // Background and foreground pause and resume the sound; the back key of a level
        // stops its effects.
        EngineRenderer.nativeOnPause();
        frames(2);
        List<String> paused = List.of("pauseBackgroundMusic()", "pauseAllEffects()", "setEffectsVolume(0.0)");
        check(audioCalls(assets).equals(paused), "going to the background: " + paused + ", got " + audioCalls(assets));
        CallLog.clear();
        EngineRenderer.nativeOnResume();
        frames(2);
        List<String> resumed = List.of("resumeAllEffects()", "setEffectsVolume(1.0)", "resumeBackgroundMusic()",
                "setBackgroundMusicVolume(0.2)");
        check(audioCalls(assets).equals(resumed), "coming back: " + resumed + ", got " + audioCalls(assets));
        CallLog.clear();
        EngineRenderer.nativeKeyBack();
        frames(2);
        check(audioCalls(assets).contains("stopAllEffects()"),
                "the back key in level 7 stops its effects, got " + audioCalls(assets));
    }
}
