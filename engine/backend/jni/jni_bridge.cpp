/*
 * Calls Java methods from native threads through JNI. A call is checked first, then
 * withStaticMethodFound() gets the VM, attaches the thread if needed, finds the class and method,
 * and hands them to a lambda that converts the arguments, invokes the method and clears what it
 * threw. setJavaVM() has to come before any call, preferably on a Java thread, because it keeps
 * that thread's context class loader for finding app classes elsewhere. The VM and loader are
 * shared by all threads, and a call that cannot be made is logged and dropped.
 */
#include "engine/backend/jni/jni_bridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

// Atomic because javaVM() reads it without taking gLoaderMutex.
std::atomic<JavaVM*> gVm{nullptr};

// The app's class loader (a global reference) and its loadClass method.
std::mutex gLoaderMutex;
// Guarded by gLoaderMutex. It has to be a global reference: a local one is valid only on its own
// thread and until the native call returns.
jobject gLoader = nullptr;
// A method id is not a reference and needs no release; it is set and cleared together with
// gLoader.
jmethodID gLoadClass = nullptr;

// Android's jni.h declares AttachCurrentThread with JNIEnv**, the desktop one with void**.
struct EnvOut {
  JNIEnv** env;
  operator void**() const { return reinterpret_cast<void**>(env); }
  operator JNIEnv**() const { return env; }
};

// The calling thread's JNIEnv; attaches the thread for this object's lifetime if needed.
class ThreadEnv {
 public:
  explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
    // A thread that is already attached gives JNI_OK and leaves attached_ false, so the destructor
    // does not detach a thread someone else attached. Nested ThreadEnv objects work for the same
    // reason.
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_4);
    if (got == JNI_EDETACHED) {
      if (vm->AttachCurrentThread(EnvOut{&env_}, nullptr) == JNI_OK) {
        attached_ = true;
      } else {
        // get() is then null, which users have to test before any JNI call.
        env_ = nullptr;
      }
    } else if (got != JNI_OK) {
      env_ = nullptr;
    }
  }
  ~ThreadEnv() {
    if (attached_) vm_->DetachCurrentThread();
  }
  ThreadEnv(const ThreadEnv&) = delete;
  ThreadEnv& operator=(const ThreadEnv&) = delete;

  JNIEnv* get() const { return env_; }

 private:
  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;
};

// Owns one local reference and deletes it at the end of the scope. A natively attached thread has
// no return to Java that would free its local references, so they would pile up until it detaches.
// The reference must belong to the thread of env.
class LocalRef {
 public:
  LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
  ~LocalRef() {
    if (ref_) env_->DeleteLocalRef(ref_);
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  jobject ref_;
};

// True (and the exception cleared) when a Java exception is pending.
bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// Runs Thread.currentThread().getContextClassLoader() and looks up ClassLoader.loadClass. The
// caller holds gLoaderMutex and has set both globals to null; any step that fails returns with
// them still null, and findClass() then has FindClass alone.
void captureLoader(JNIEnv* env) {
  LocalRef threadClass(env, env->FindClass("java/lang/Thread"));
  if (clearException(env) || !threadClass) return;
  auto* thread = static_cast<jclass>(threadClass.get());
  const jmethodID currentThread =
      env->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;");
  if (clearException(env) || !currentThread) return;
  const jmethodID contextLoader =
      env->GetMethodID(thread, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
  if (clearException(env) || !contextLoader) return;
  LocalRef current(env, env->CallStaticObjectMethod(thread, currentThread));
  if (clearException(env) || !current) return;
  LocalRef loader(env, env->CallObjectMethod(current.get(), contextLoader));
  if (clearException(env) || !loader) return;
  LocalRef loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  if (clearException(env) || !loaderClass) return;
  const jmethodID loadClass =
      env->GetMethodID(static_cast<jclass>(loaderClass.get()), "loadClass",
                       "(Ljava/lang/String;)Ljava/lang/Class;");
  if (clearException(env) || !loadClass) return;
  // The global reference keeps the loader alive after the local one goes. If it cannot be made,
  // the method id stays null too, so the pair agrees.
  gLoader = env->NewGlobalRef(loader.get());
  gLoadClass = gLoader ? loadClass : nullptr;
}

// FindClass, then the app's class loader; null (no exception pending) when neither knows it.
jclass findClass(JNIEnv* env, const std::string& className) {
  // On a natively attached thread FindClass searches only the system class loader, so app classes
  // usually need the second way below.
  if (jclass found = env->FindClass(className.c_str())) return found;
  // The failed lookup left an exception pending, and the JNI calls below must not run with one.
  env->ExceptionClear();

  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    std::lock_guard lock(gLoaderMutex);
    // A local reference of its own keeps the loader alive after the lock is released, when
    // setJavaVM() may delete the global one. The lock is not held while loadClass runs Java code.
    if (gLoader) loader = env->NewLocalRef(gLoader);
    loadClass = gLoadClass;
  }
  if (!loader) return nullptr;
  LocalRef loaderRef(env, loader);
  std::string dotted = className;
  // loadClass takes names with dots: java/lang/Thread becomes java.lang.Thread.
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  LocalRef name(env, env->NewStringUTF(dotted.c_str()));
  if (clearException(env) || !name) return nullptr;
  jobject found = env->CallObjectMethod(loader, loadClass, name.get());
  if (clearException(env)) return nullptr;
  // The caller owns this local reference.
  return static_cast<jclass>(found);
}

// UTF-8 to UTF-16 for NewString: NewStringUTF wants modified UTF-8, which differs for NUL
// and characters beyond the BMP, and some VMs abort on input that is not valid.
// Malformed bytes become U+FFFD; returns false when there were any.
bool toUtf16(const std::string& text, std::vector<jchar>& out) {
  bool valid = true;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = s[i];
    std::uint32_t cp = 0;
    size_t len = 0;
    // The smallest code point that needs this many bytes. A lower result is an overlong form and
    // is refused: C0 80 decodes to 0, below 0x80.
    std::uint32_t min = 0;
    if (lead < 0x80) {
      cp = lead, len = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F, len = 2, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F, len = 3, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07, len = 4, min = 0x10000;
    }
    // len is still 0 for a stray continuation byte or a lead of F8 and above. The second test
    // keeps the loop from reading past the end of a cut sequence.
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the
      // euro sign.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Surrogate values are refused because in UTF-16 they only have meaning as halves of a pair.
    ok = ok && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      valid = false;
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a valid character right after a bad byte is kept. A text
      // ending in the cut sequence E2 82 gives two U+FFFD.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the 20 bits left into two halves: U+1F600 leaves 0xF600, whose upper bits 0x3D give
      // 0xD83D and lower bits 0x200 give 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<jchar>(cp));
    }
    i += len;
  }
  return valid;
}

// UTF-16 from GetStringRegion to UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(const std::vector<jchar>& text) {
  std::string out;
  out.reserve(text.size());
  // Writes one code point as one to four bytes: the lead byte carries the length and the top bits,
  // each following byte six more bits.
  auto put = [&out](std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const std::uint32_t unit = text[i];
    // The index is tested before the next unit is read, so a high surrogate at the very end falls
    // through to U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The reverse of the split in toUtf16(): 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      put(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      // The pair's second unit is used up as well. After an unpaired surrogate nothing more is
      // skipped, so the next unit is read in its own right.
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      put(0xFFFD);
    } else {
      put(unit);
    }
  }
  return out;
}

// The Java strings of one call's arguments; released with this object.
class StringArgs {
 public:
  // Makes the strings in the order of args and stops at the first that fails, so ok() must be
  // tested before values() is used. The constructor still completes then, so the destructor
  // releases the strings already made.
  StringArgs(JNIEnv* env, const std::vector<std::string>& args, const std::string& call)
      : env_(env) {
    for (const std::string& arg : args) {
      std::vector<jchar> utf16;
      if (!toUtf16(arg, utf16))
        log("JavaBridge: argument of %s is not valid UTF-8; bad bytes sent as U+FFFD", call.c_str());
      // data() of an empty vector may be null, so an empty string passes this address with length
      // 0 instead.
      static const jchar kEmpty = 0;
      jstring text = env->NewString(utf16.empty() ? &kEmpty : utf16.data(),
                                    static_cast<jsize>(utf16.size()));
      if (clearException(env) || !text) {
        log("JavaBridge: cannot make a string argument; %s not called", call.c_str());
        ok_ = false;
        return;
      }
      refs_.push_back(text);
      jvalue value;
      value.l = text;
      // values_ and refs_ hold the same references; only refs_ is used to release them.
      values_.push_back(value);
    }
  }
  ~StringArgs() {
    for (jobject ref : refs_) env_->DeleteLocalRef(ref);
  }
  StringArgs(const StringArgs&) = delete;
  StringArgs& operator=(const StringArgs&) = delete;

  bool ok() const { return ok_; }
  // Never null: some VMs read the array even for a method without parameters.
  const jvalue* values() const { return values_.empty() ? &none_ : values_.data(); }

 private:
  JNIEnv* env_;
  std::vector<jobject> refs_;
  std::vector<jvalue> values_;
  jvalue none_{};
  bool ok_ = true;
};

// JNI has one call function for each return type, so the letter must be the method's real one.
// Results are dropped, and an object result is released at once. An exception stays pending for
// the caller, which has to run threw() next.
void invokeStatic(JNIEnv* env, jclass clazz, jmethodID id, char returnType, const jvalue* args) {
  switch (returnType) {
    case 'V': env->CallStaticVoidMethodA(clazz, id, args); break;
    case 'L': {
      jobject result = env->CallStaticObjectMethodA(clazz, id, args);
      if (result) env->DeleteLocalRef(result);
      break;
    }
    case 'Z': env->CallStaticBooleanMethodA(clazz, id, args); break;
    case 'B': env->CallStaticByteMethodA(clazz, id, args); break;
    case 'C': env->CallStaticCharMethodA(clazz, id, args); break;
    case 'S': env->CallStaticShortMethodA(clazz, id, args); break;
    case 'I': env->CallStaticIntMethodA(clazz, id, args); break;
    case 'J': env->CallStaticLongMethodA(clazz, id, args); break;
    case 'F': env->CallStaticFloatMethodA(clazz, id, args); break;
    case 'D': env->CallStaticDoubleMethodA(clazz, id, args); break;
    default: break;  // parseJavaSignature admits no other letter
  }
}

// As invokeStatic(), but on an object; id must have been looked up in that object's class.
void invokeInstance(JNIEnv* env, jobject object, jmethodID id, char returnType,
                    const jvalue* args) {
  switch (returnType) {
    case 'V': env->CallVoidMethodA(object, id, args); break;
    case 'L': {
      jobject result = env->CallObjectMethodA(object, id, args);
      if (result) env->DeleteLocalRef(result);
      break;
    }
    case 'Z': env->CallBooleanMethodA(object, id, args); break;
    case 'B': env->CallByteMethodA(object, id, args); break;
    case 'C': env->CallCharMethodA(object, id, args); break;
    case 'S': env->CallShortMethodA(object, id, args); break;
    case 'I': env->CallIntMethodA(object, id, args); break;
    case 'J': env->CallLongMethodA(object, id, args); break;
    case 'F': env->CallFloatMethodA(object, id, args); break;
    case 'D': env->CallDoubleMethodA(object, id, args); break;
    default: break;
  }
}

// True (after logging, describing and clearing it) when the method just called threw.
bool threw(JNIEnv* env, const std::string& call) {
  if (!env->ExceptionCheck()) return false;
  log("JavaBridge: %s threw an exception; cleared", call.c_str());
  // Prints the exception and its stack trace, which needs it still pending, so it comes before the
  // clear.
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

// Attaches the thread, finds the class and its static method; make(env, clazz, id) runs
// only when all of that worked.
template <class Make>
void withStaticMethodFound(const std::string& className, const std::string& method,
                           const std::string& signature, Make&& make) {
  const char* cls = className.c_str();
  const char* name = method.c_str();
  JavaVM* vm = javaVM();
  if (!vm) {
    log("JavaBridge: no Java VM; %s.%s not called", cls, name);
    return;
  }
  // Declared before the LocalRef objects, so it is destroyed after them: references are deleted
  // while the thread is still attached.
  ThreadEnv threadEnv(vm);
  JNIEnv* env = threadEnv.get();
  if (!env) {
    log("JavaBridge: cannot attach this thread to the Java VM; %s.%s not called", cls, name);
    return;
  }
  // Few JNI functions may run while an exception is pending, and it is the caller's.
  if (env->ExceptionCheck()) {
    log("JavaBridge: a Java exception is pending; %s.%s not called", cls, name);
    return;
  }
  LocalRef clazz(env, findClass(env, className));
  if (!clazz) {
    log("JavaBridge: no class %s; %s not called", cls, name);
    return;
  }
  auto* jclazz = static_cast<jclass>(clazz.get());
  // The signature picks among overloads and includes the return type, so a method that differs
  // only in what it returns is not found. The lookup may also run the class's static initialiser;
  // an exception from it is cleared below and reported as a missing method.
  const jmethodID id = env->GetStaticMethodID(jclazz, name, signature.c_str());
  if (clearException(env) || !id) {
    log("JavaBridge: no static method %s.%s%s; not called", cls, name, signature.c_str());
    return;
  }
  // env and jclazz are valid only while make runs; it must not keep them.
  make(env, jclazz, id);
}

// What every call of the bridge does first: checks it, then as withStaticMethodFound().
template <class Make>
void withStaticMethod(const std::string& className, const std::string& method,
                      const std::string& signature, size_t argCount, JavaResult result,
                      Make&& make) {
  // Works from the text and counts alone, before the VM is needed; an empty answer means the call
  // may go on.
  const std::string problem = javaCallProblem(className, method, signature, argCount, result);
  if (!problem.empty()) {
    log("%s", problem.c_str());
    return;
  }
  withStaticMethodFound(className, method, signature, std::forward<Make>(make));
}

// Holds no state of its own: each call reads the VM and loader kept by setJavaVM().
class JniBridge : public JavaBridge {
 public:
  using JavaBridge::callStatic;

  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<std::string>& args) override {
    const std::string call = className + "." + method;
    withStaticMethod(className, method, signature, args.size(), JavaResult::Any,
                     [&](JNIEnv* env, jclass clazz, jmethodID id) {
                       const StringArgs strings(env, args, call);
                       if (!strings.ok()) return;
                       // The parse result is used without a test because withStaticMethod() runs
                       // this lambda only for a signature that passed javaCallProblem().
                       invokeStatic(env, clazz, id, parseJavaSignature(signature)->returnType,
                                    strings.values());
                       threw(env, call);
                     });
  }

  std::optional<std::string> callStaticForString(const std::string& className,
                                                 const std::string& method,
                                                 const std::string& signature,
                                                 const std::vector<std::string>& args) override {
    const std::string call = className + "." + method;
    // Stays empty when the call could not be made, threw or returned null; an empty Java string
    // gives a present but empty answer.
    std::optional<std::string> answer;
    withStaticMethod(className, method, signature, args.size(), JavaResult::String,
                     [&](JNIEnv* env, jclass clazz, jmethodID id) {
                       const StringArgs strings(env, args, call);
                       if (!strings.ok()) return;
                       LocalRef result(env, env->CallStaticObjectMethodA(clazz, id, strings.values()));
                       // threw() comes first, since an exception must be cleared before further
                       // JNI work.
                       if (threw(env, call) || !result) return;
                       auto* text = static_cast<jstring>(result.get());
                       // The length counts UTF-16 units, not characters, as does the region call.
                       // That call copies into the vector, so there is no buffer to hand back to
                       // the VM.
                       std::vector<jchar> utf16(static_cast<size_t>(env->GetStringLength(text)));
                       env->GetStringRegion(text, 0, static_cast<jsize>(utf16.size()), utf16.data());
                       if (clearException(env)) return;
                       answer = fromUtf16(utf16);
                     });
    return answer;
  }

  void callOnResultOf(const std::string& className, const std::string& getter,
                      const std::string& getterSignature, const std::string& method,
                      const std::string& signature,
                      const std::vector<std::string>& args) override {
    // Checked before the getter runs, so a call that cannot be made has no half done.
    const std::string problem =
        javaCallProblem(className, method, signature, args.size(), JavaResult::Any);
    if (!problem.empty()) {
      log("%s", problem.c_str());
      return;
    }
    const std::string getterCall = className + "." + getter;
    const std::string call = getterCall + "()." + method;
    // The getter is called without arguments and must return an object, which is what the 0 and
    // JavaResult::Object demand.
    withStaticMethod(
        className, getter, getterSignature, 0, JavaResult::Object,
        [&](JNIEnv* env, jclass clazz, jmethodID id) {
          const jvalue none{};
          LocalRef object(env, env->CallStaticObjectMethodA(clazz, id, &none));
          if (threw(env, getterCall)) return;
          if (!object) {
            log("JavaBridge: %s returned null; %s not called", getterCall.c_str(), method.c_str());
            return;
          }
          // The method is looked up in the class of the object actually returned, so it may be one
          // that the getter's declared return type lacks.
          LocalRef objectClass(env, env->GetObjectClass(object.get()));
          const jmethodID mid =
              objectClass ? env->GetMethodID(static_cast<jclass>(objectClass.get()),
                                             method.c_str(), signature.c_str())
                          : nullptr;
          if (clearException(env) || !mid) {
            log("JavaBridge: the object %s returned has no method %s%s; not called",
                getterCall.c_str(), method.c_str(), signature.c_str());
            return;
          }
          const StringArgs strings(env, args, call);
          if (!strings.ok()) return;
          // object stays in its LocalRef until the lambda ends, so the reference is valid
          // throughout the call.
          invokeInstance(env, object.get(), mid, parseJavaSignature(signature)->returnType,
                         strings.values());
          threw(env, call);
        });
  }
};

}  // namespace

// Replaces the VM and the loader under one lock, so a findClass() on another thread sees the
// loader and its method id from the same call. A null vm just forgets both. A previous VM must
// still be running if a loader was kept, because its global reference is deleted through it.
void setJavaVM(JavaVM* vm) {
  std::lock_guard lock(gLoaderMutex);
  JavaVM* old = gVm.exchange(vm);
  if (gLoader && old) {
    ThreadEnv env(old);
    if (env.get()) env.get()->DeleteGlobalRef(gLoader);
  }
  gLoader = nullptr;
  gLoadClass = nullptr;
  if (!vm) return;
  JNIEnv* env = nullptr;
  // Asks with plain GetEnv rather than attaching: a thread that had to be attached first would not
  // have the app's class loader as its context loader. The VM is kept either way.
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    log("JavaBridge: VM kept from a thread outside Java; natively attached threads will see "
        "only the system class loader");
    return;
  }
  captureLoader(env);
}

// Null until setJavaVM() was given a VM; the bridge's calls are then logged and dropped.
JavaVM* javaVM() { return gVm.load(); }

// May be called before setJavaVM(), as the VM is looked up at each call.
std::unique_ptr<JavaBridge> makeJniBridge() { return std::make_unique<JniBridge>(); }

// A string and a boolean give (Ljava/lang/String;Z)V, and an empty list gives ()V.
std::string javaVoidSignatureOf(const std::vector<JavaArg>& args) {
  std::string signature = "(";
  for (const JavaArg& arg : args) {
    switch (arg.kind) {
      case JavaArg::Kind::String: signature += "Ljava/lang/String;"; break;
      case JavaArg::Kind::Boolean: signature += "Z"; break;
      case JavaArg::Kind::Int: signature += "I"; break;
      case JavaArg::Kind::Float: signature += "F"; break;
    }
  }
  return signature + ")V";
}

// The signature is made from args, so the two cannot disagree and only the names are checked here.
void callStaticVoid(const std::string& className, const std::string& method,
                    const std::vector<JavaArg>& args) {
  if (!isJavaClassName(className) || method.empty()) {
    log("JavaBridge: cannot call \"%s\".\"%s\": not a class name in slash form and a method",
        className.c_str(), method.c_str());
    return;
  }
  const std::string call = className + "." + method;
  withStaticMethodFound(className, method, javaVoidSignatureOf(args),
                        [&](JNIEnv* env, jclass clazz, jmethodID id) {
    std::vector<std::string> texts;
    for (const JavaArg& arg : args)
      if (arg.kind == JavaArg::Kind::String) texts.push_back(arg.text);
    // Holds the string arguments alone, in their order, and must outlive the call because the
    // values below borrow its references.
    const StringArgs strings(env, texts, call);
    if (!strings.ok()) return;
    std::vector<jvalue> values(args.size() + 1);  // never empty: some VMs read it anyway
    // Counts strings separately from arguments: for an int followed by a string, values[1] takes
    // strings.values()[0].
    size_t nextString = 0;
    for (size_t i = 0; i < args.size(); ++i) {
      switch (args[i].kind) {
        case JavaArg::Kind::String: values[i] = strings.values()[nextString++]; break;
        case JavaArg::Kind::Boolean: values[i].z = args[i].boolean ? JNI_TRUE : JNI_FALSE; break;
        case JavaArg::Kind::Int: values[i].i = static_cast<jint>(args[i].integer); break;
        case JavaArg::Kind::Float: values[i].f = static_cast<jfloat>(args[i].real); break;
      }
    }
    env->CallStaticVoidMethodA(clazz, id, values.data());
    threw(env, call);
  });
}

}  // namespace engine
