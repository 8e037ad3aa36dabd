#include "engine/backend/jni/jni_bridge.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

std::atomic<JavaVM*> gVm{nullptr};

// The app's class loader (a global reference) and its loadClass method.
std::mutex gLoaderMutex;
jobject gLoader = nullptr;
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
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_4);
    if (got == JNI_EDETACHED) {
      if (vm->AttachCurrentThread(EnvOut{&env_}, nullptr) == JNI_OK) {
        attached_ = true;
      } else {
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
  gLoader = env->NewGlobalRef(loader.get());
  gLoadClass = gLoader ? loadClass : nullptr;
}

// FindClass, then the app's class loader; null (no exception pending) when neither knows it.
jclass findClass(JNIEnv* env, const std::string& className) {
  if (jclass found = env->FindClass(className.c_str())) return found;
  env->ExceptionClear();

  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    std::lock_guard lock(gLoaderMutex);
    if (gLoader) loader = env->NewLocalRef(gLoader);
    loadClass = gLoadClass;
  }
  if (!loader) return nullptr;
  LocalRef loaderRef(env, loader);
  std::string dotted = className;
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  LocalRef name(env, env->NewStringUTF(dotted.c_str()));
  if (clearException(env) || !name) return nullptr;
  jobject found = env->CallObjectMethod(loader, loadClass, name.get());
  if (clearException(env)) return nullptr;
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
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    ok = ok && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      valid = false;
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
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

template <class... Arg>
void invoke(JNIEnv* env, jclass clazz, jmethodID id, char returnType, Arg... arg) {
  switch (returnType) {
    case 'V': env->CallStaticVoidMethod(clazz, id, arg...); break;
    case 'L': {
      jobject result = env->CallStaticObjectMethod(clazz, id, arg...);
      if (result) env->DeleteLocalRef(result);
      break;
    }
    case 'Z': env->CallStaticBooleanMethod(clazz, id, arg...); break;
    case 'B': env->CallStaticByteMethod(clazz, id, arg...); break;
    case 'C': env->CallStaticCharMethod(clazz, id, arg...); break;
    case 'S': env->CallStaticShortMethod(clazz, id, arg...); break;
    case 'I': env->CallStaticIntMethod(clazz, id, arg...); break;
    case 'J': env->CallStaticLongMethod(clazz, id, arg...); break;
    case 'F': env->CallStaticFloatMethod(clazz, id, arg...); break;
    case 'D': env->CallStaticDoubleMethod(clazz, id, arg...); break;
    default: break;  // parseJavaSignature admits no other letter
  }
}

class JniBridge : public JavaBridge {
 public:
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature) override {
    call(className, method, signature, nullptr);
  }
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::string& arg) override {
    call(className, method, signature, &arg);
  }

 private:
  static void call(const std::string& className, const std::string& method,
                   const std::string& signature, const std::string* arg) {
    const char* cls = className.c_str();
    const char* name = method.c_str();
    const auto parsed = parseJavaSignature(signature);
    if (!parsed || parsed->takesString != (arg != nullptr)) {
      log("JavaBridge: signature \"%s\" of %s.%s does not fit %d argument(s); not called",
          signature.c_str(), cls, name, arg ? 1 : 0);
      return;
    }
    // Some VMs abort on a dotted name instead of failing the lookup.
    if (!isJavaClassName(className)) {
      log("JavaBridge: class name \"%s\" is not in slash form; %s not called", cls, name);
      return;
    }
    JavaVM* vm = javaVM();
    if (!vm) {
      log("JavaBridge: no Java VM; %s.%s not called", cls, name);
      return;
    }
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
    const jmethodID id = env->GetStaticMethodID(jclazz, name, signature.c_str());
    if (clearException(env) || !id) {
      log("JavaBridge: no static method %s.%s%s; not called", cls, name, signature.c_str());
      return;
    }
    if (!arg) {
      invoke(env, jclazz, id, parsed->returnType);
    } else {
      std::vector<jchar> utf16;
      if (!toUtf16(*arg, utf16)) {
        log("JavaBridge: argument of %s.%s is not valid UTF-8; bad bytes sent as U+FFFD", cls,
            name);
      }
      static const jchar kEmpty = 0;
      LocalRef text(env, env->NewString(utf16.empty() ? &kEmpty : utf16.data(),
                                        static_cast<jsize>(utf16.size())));
      if (clearException(env) || !text) {
        log("JavaBridge: cannot make the string argument; %s.%s not called", cls, name);
        return;
      }
      invoke(env, jclazz, id, parsed->returnType, static_cast<jstring>(text.get()));
    }
    if (env->ExceptionCheck()) {
      log("JavaBridge: %s.%s threw an exception; cleared", cls, name);
      env->ExceptionDescribe();
      env->ExceptionClear();
    }
  }
};

}  // namespace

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
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    log("JavaBridge: VM kept from a thread outside Java; natively attached threads will see "
        "only the system class loader");
    return;
  }
  captureLoader(env);
}

JavaVM* javaVM() { return gVm.load(); }

std::unique_ptr<JavaBridge> makeJniBridge() { return std::make_unique<JniBridge>(); }

}  // namespace engine
