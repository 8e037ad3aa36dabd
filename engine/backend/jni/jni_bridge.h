#pragma once
// The Java bridge through JNI, and the keeper of the app's Java VM.
//
// Each call gets the calling thread's JNIEnv, attaching the thread for the call when it
// is not attached yet (and detaching it again afterwards), looks the class and the static
// method up, calls it (and, for an instance call, looks the method up on the class of the
// object the static getter returned and calls it on that object) and releases every local
// reference it made. A failed lookup, a null object, or an exception a method throws, is
// cleared and logged; the call then does nothing more.
//
// Class lookup: JNI's FindClass on a thread that native code attached sees only the
// system class loader, not the app's. So setJavaVM() also keeps the context class loader
// of the thread it runs on (the library-load entry's thread, whose loader is the app's),
// and a class FindClass cannot find is asked of that loader.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/java_bridge.h"

namespace engine {

/// Keeps vm (not owned) for every JNI bridge, and the calling thread's context class
/// loader when that thread is attached to vm. Call it from the library-load entry, before
/// any bridge call; null forgets the VM (bridge calls then log and do nothing).
void setJavaVM(JavaVM* vm);

/// The VM kept by setJavaVM(), or null. Any thread.
JavaVM* javaVM();

/// A bridge that calls through the VM kept by setJavaVM() at the time of each call.
std::unique_ptr<JavaBridge> makeJniBridge();

/// One argument of a typed static call: a java.lang.String, a boolean, an int or a float.
struct JavaArg {
  enum class Kind { String, Boolean, Int, Float };
  Kind kind = Kind::String;
  std::string text;  ///< Kind::String, UTF-8
  bool boolean = false;
  int integer = 0;
  float real = 0;

  static JavaArg string(std::string value) { return {Kind::String, std::move(value)}; }
  static JavaArg of(bool value) { return {Kind::Boolean, {}, value}; }
  static JavaArg of(int value) { return {Kind::Int, {}, false, value}; }
  static JavaArg of(float value) { return {Kind::Float, {}, false, 0, value}; }
};

/// The JNI signature of a static void method taking args in order:
/// (string, true, 3) gives "(Ljava/lang/String;ZI)V".
std::string javaVoidSignatureOf(const std::vector<JavaArg>& args);

/// Calls className.method (slash form), a static void method taking args in order (its
/// signature is javaVoidSignatureOf(args)), through the VM kept by setJavaVM(), as the JNI
/// bridge makes its calls: the thread attached when needed, the app's class loader asked
/// for a class FindClass does not know, a failed lookup or a thrown exception logged and
/// cleared. Any thread.
void callStaticVoid(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args);

}  // namespace engine
