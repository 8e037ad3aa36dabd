#pragma once
// Static calls into the app's Java part.
//
// A call names a class in JNI slash form ("org/tovimarel/app/AppActivity"), a static
// method and its JNI signature, and passes no argument or one string. The result, if the
// method has one, is ignored. A call that cannot be made (bad signature, unknown class or
// method) is logged and does nothing: the game goes on as if it had been made.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One static call as the game made it.
struct JavaCall {
  std::string className;          ///< slash form, "org/tovimarel/app/AppActivity"
  std::string method;             ///< static method name
  std::string signature;          ///< JNI signature, "()V" or "(Ljava/lang/String;)V"
  std::vector<std::string> args;  ///< empty, or the one string argument

  bool operator==(const JavaCall&) const = default;
};

/// What a signature the bridge can call takes and returns.
struct JavaSignature {
  bool takesString = false;  ///< true: "(Ljava/lang/String;)...", false: "()..."
  char returnType = 'V';     ///< 'V', 'L' (object or array) or a primitive's letter (Z B C S I J F D)
};

/// True for a class name in JNI slash form, "org/tovimarel/app/AppActivity" (not dotted,
/// not a descriptor, not an array).
bool isJavaClassName(std::string_view name);

/// Parses a JNI method signature; nullopt when it is malformed or takes anything other
/// than no argument or one java.lang.String.
std::optional<JavaSignature> parseJavaSignature(std::string_view signature);

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  /// Calls className.method, a static method taking no argument. Any thread.
  virtual void callStatic(const std::string& className, const std::string& method,
                          const std::string& signature) = 0;
  /// Calls className.method, a static method taking one string (UTF-8 here). Any thread.
  virtual void callStatic(const std::string& className, const std::string& method,
                          const std::string& signature, const std::string& arg) = 0;
};

/// The bridge used without a JVM (tests, desktop): records each call, hands it to the
/// handler registered for its class and method, and tells an observer (the runner's log).
/// Every member is safe from any thread. A call with a class name not in slash form, or a
/// signature that does not fit its argument, is recorded and logged but reaches no
/// handler, as the JNI bridge would not make it.
class HostBridge : public JavaBridge {
 public:
  /// Stands in for the Java method: runs on the calling thread, outside the bridge's lock
  /// (it may call the bridge again).
  using Handler = std::function<void(const JavaCall&)>;
  /// Sees every call after it was recorded, on the calling thread, outside the lock.
  using Observer = std::function<void(const JavaCall&)>;

  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature) override;
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::string& arg) override;

  /// A copy of the calls recorded so far, oldest first.
  std::vector<JavaCall> calls() const;
  /// Forgets the recorded calls (handlers and the observer stay).
  void clearCalls();
  /// Registers handler for className.method (slash form), replacing any earlier one;
  /// an empty handler removes it.
  void setHandler(const std::string& className, const std::string& method, Handler handler);
  /// Sets the observer; empty to remove.
  void setObserver(Observer observer);

 private:
  void dispatch(JavaCall call);

  mutable std::mutex mutex_;
  std::vector<JavaCall> calls_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  Observer observer_;
};

/// The bridge used when no JVM is present: a new HostBridge.
std::unique_ptr<JavaBridge> makeHostBridge();

}  // namespace engine
