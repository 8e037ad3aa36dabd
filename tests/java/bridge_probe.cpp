// Test library loaded by a JVM: its natives make calls through the engine's JNI bridge so
// that the Java stand-ins can check what arrives (see BridgeProbe.java).

#include <jni.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/jni/jni_bridge.h"
#include "engine/base/log.h"

namespace {

// Lives until the process ends: JVM exit gives no safe point to destroy it.
engine::LogCapture* gLog = nullptr;
// Made in JNI_OnLoad and taken out of its owning pointer, so no static destructor ends it while
// the JVM shuts down. The natives use it without a null check because the JVM runs JNI_OnLoad
// before it can call them.
engine::JavaBridge* gBridge = nullptr;

// One bridge call copied out of Java into plain strings. A JNIEnv and its local references belong
// to the thread that received them, so the natives that start a worker hand it this copy instead.
// An arg without a value means a call with no argument, which differs from an empty string.
struct Request {
  std::string className;
  std::string method;
  std::string signature;
  std::optional<std::string> arg;
};

// Copies the characters, in JNI's modified UTF-8, before giving them back to the JVM. A null
// string and a failed GetStringUTFChars both come out as an empty string.
std::string text(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return {};
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// The argument travels as raw bytes, so reading it here involves no string conversion. A null
// array leaves arg unset, while an array of length zero gives an empty string that still counts as
// an argument.
Request request(JNIEnv* env, jstring cls, jstring method, jstring sig, jbyteArray arg) {
  Request r{text(env, cls), text(env, method), text(env, sig), std::nullopt};
  if (arg) {
    std::string bytes(static_cast<size_t>(env->GetArrayLength(arg)), '\0');
    env->GetByteArrayRegion(arg, 0, static_cast<jsize>(bytes.size()),
                            reinterpret_cast<jbyte*>(bytes.data()));
    r.arg = std::move(bytes);
  }
  return r;
}

// The presence of arg, not its length, picks the overload.
void send(const Request& r) {
  if (r.arg) {
    gBridge->callStatic(r.className, r.method, r.signature, *r.arg);
  } else {
    gBridge->callStatic(r.className, r.method, r.signature);
  }
}

// "" when the calling thread's attachment is as expected, else the problem.
std::string checkAttached(JavaVM* vm, bool expectAttached) {
  JNIEnv* env = nullptr;
  // GetEnv reports the calling thread's state without attaching it, so the check does not disturb
  // what it measures.
  const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
  if (expectAttached && got != JNI_OK) return "the bridge detached a thread it did not attach";
  if (!expectAttached && got != JNI_EDETACHED) return "the bridge left its attached thread attached";
  return "";
}

}  // namespace

extern "C" {

// The VM is stored through engine::setJavaVM, and the natives that need it in a worker thread read
// it back with engine::javaVM().
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  gLog = new engine::LogCapture();
  gBridge = engine::makeJniBridge().release();
  engine::setJavaVM(vm);
  return JNI_VERSION_1_4;
}

// Runs the call in the Java thread that entered the native, which the JVM has already attached.
JNIEXPORT void JNICALL Java_org_tovimarel_test_BridgeProbe_call(JNIEnv* env, jclass, jstring cls,
                                                                jstring method, jstring sig,
                                                                jbyteArray arg) {
  send(request(env, cls, method, sig, arg));
}

// Sends from a std::thread that the JVM does not know, checking that it is detached both before
// and after the call. Returns an empty string when both hold, else the problem.
JNIEXPORT jstring JNICALL Java_org_tovimarel_test_BridgeProbe_callFromNativeThread(
    JNIEnv* env, jclass, jstring cls, jstring method, jstring sig, jbyteArray arg) {
  const Request r = request(env, cls, method, sig, arg);
  JavaVM* vm = engine::javaVM();
  std::string problem;
  std::thread worker([&] {
    // Without this first check, the one after the call could not tell what the bridge changed.
    problem = checkAttached(vm, false);
    if (!problem.empty()) return;
    send(r);
    problem = checkAttached(vm, false);
  });
  // The worker writes problem, and the join orders that write before the read below, so no lock is
  // needed.
  worker.join();
  return env->NewStringUTF(problem.c_str());
}

// The counterpart of callFromNativeThread: the worker attaches itself first, and must still be
// attached once the bridge returns.
JNIEXPORT jstring JNICALL Java_org_tovimarel_test_BridgeProbe_callFromAttachedThread(
    JNIEnv* env, jclass, jstring cls, jstring method, jstring sig, jbyteArray arg) {
  const Request r = request(env, cls, method, sig, arg);
  JavaVM* vm = engine::javaVM();
  std::string problem;
  std::thread worker([&] {
    JNIEnv* own = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&own), nullptr) != JNI_OK) {
      problem = "the probe could not attach its thread";
      return;
    }
    send(r);
    problem = checkAttached(vm, true);
    // A native thread that attached itself has to detach before it ends, so this runs whatever the
    // check found.
    vm->DetachCurrentThread();
  });
  worker.join();
  return env->NewStringUTF(problem.c_str());
}

// Takes the stored VM away for the length of one call. It is read out first and put back
// afterwards, so that later natives find it again.
JNIEXPORT void JNICALL Java_org_tovimarel_test_BridgeProbe_callWithoutVm(JNIEnv* env, jclass,
                                                                         jstring cls,
                                                                         jstring method,
                                                                         jstring sig,
                                                                         jbyteArray arg) {
  const Request r = request(env, cls, method, sig, arg);
  JavaVM* vm = engine::javaVM();
  engine::setJavaVM(nullptr);
  send(r);
  engine::setJavaVM(vm);
}

// The strings are copied once, so the loop itself makes no local references. A count of zero or
// less sends nothing.
JNIEXPORT void JNICALL Java_org_tovimarel_test_BridgeProbe_callRepeatedly(JNIEnv* env, jclass,
                                                                          jstring cls,
                                                                          jstring method,
                                                                          jstring sig,
                                                                          jint times) {
  const Request r = request(env, cls, method, sig, nullptr);
  for (jint i = 0; i < times; ++i) send(r);
}

// Passes a list of string arguments. A null array counts as an empty list, and a null element
// becomes an empty string through text().
JNIEXPORT void JNICALL Java_org_tovimarel_test_BridgeProbe_callWithArgs(JNIEnv* env, jclass,
                                                                        jstring cls,
                                                                        jstring method,
                                                                        jstring sig,
                                                                        jobjectArray args) {
  std::vector<std::string> strings;
  const jsize n = args ? env->GetArrayLength(args) : 0;
  for (jsize i = 0; i < n; ++i) {
    auto* arg = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    strings.push_back(text(env, arg));
    // Local references otherwise pile up until the native returns, which a long array could make
    // too many.
    env->DeleteLocalRef(arg);
  }
  gBridge->callStatic(text(env, cls), text(env, method), text(env, sig), strings);
}

// A missing answer gives null and an empty one gives a zero-length array, so Java can tell the two
// apart.
JNIEXPORT jbyteArray JNICALL Java_org_tovimarel_test_BridgeProbe_callForString(JNIEnv* env, jclass,
                                                                              jstring cls,
                                                                              jstring method,
                                                                              jstring sig) {
  const std::optional<std::string> answer =
      gBridge->callStaticForString(text(env, cls), text(env, method), text(env, sig));
  if (!answer) return nullptr;
  jbyteArray out = env->NewByteArray(static_cast<jsize>(answer->size()));
  if (!out) return nullptr;
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(answer->size()),
                          reinterpret_cast<const jbyte*>(answer->data()));
  return out;
}

// The optional argument becomes a list of one string, or an empty list when arg is null.
JNIEXPORT void JNICALL Java_org_tovimarel_test_BridgeProbe_callOnResultOf(
    JNIEnv* env, jclass, jstring cls, jstring getter, jstring getterSig, jstring method,
    jstring sig, jbyteArray arg) {
  const Request r = request(env, cls, method, sig, arg);
  std::vector<std::string> args;
  if (r.arg) args.push_back(*r.arg);
  gBridge->callOnResultOf(r.className, text(env, getter), text(env, getterSig), r.method,
                          r.signature, args);
}

// Hands over the lines captured since the last call. They are copied before the clear, so each
// call starts a fresh stretch of log. Null means that a JNI allocation or lookup failed.
JNIEXPORT jobjectArray JNICALL Java_org_tovimarel_test_BridgeProbe_takeLog(JNIEnv* env, jclass) {
  const std::vector<std::string> lines = gLog->lines();
  gLog->clear();
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (!out) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    jstring line = env->NewStringUTF(lines[i].c_str());
    if (!line) return nullptr;
    env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
    env->DeleteLocalRef(line);
  }
  return out;
}

}  // extern "C"
