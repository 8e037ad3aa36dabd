package org.tovimarel.testlauncher;

import java.io.File;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

/**
 * Runs a main class from a folder that is not on the class path, through a class loader
 * of its own that is also the thread's context class loader, as an Android app's classes
 * are. Native code that looks classes up only through the system class loader does not
 * find them there.
 *
 * Arguments: classes folder, main class name (dotted), then the main class's arguments.
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Throwable {
        if (args.length < 2) {
            System.err.println("usage: IsolatedLauncher <classes folder> <main class> [args...]");
            System.exit(2);
        }
        URL folder = new File(args[0]).toURI().toURL();
        URLClassLoader loader = new URLClassLoader(new URL[] {folder}, ClassLoader.getSystemClassLoader());
        Thread.currentThread().setContextClassLoader(loader);
        Class<?> mainClass = Class.forName(args[1], true, loader);
        Method main = mainClass.getMethod("main", String[].class);
        try {
            main.invoke(null, (Object) Arrays.copyOfRange(args, 2, args.length));
        } catch (InvocationTargetException e) {
            throw e.getCause();
        }
    }
}
