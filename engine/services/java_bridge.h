#pragma once
// Calls into the app's Java part.
//
// A call names a class in JNI slash form ("org/tovimarel/app/AppActivity"), a method and
// its JNI signature, and passes one string for each java.lang.String parameter (the only
// kind of argument the bridge passes). Three kinds of call:
//   - a static call, whose result, if any, is ignored;
//   - a static call returning java.lang.String, whose text comes back;
//   - an instance call on the object a static getter of the class returns (the getter
//     takes no argument), whose result is ignored.
// A call that cannot be made (bad signature, unknown class or method, a null object) is
// logged and does nothing: the game goes on as if it had been made.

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

/// One call as the game made it.
struct JavaCall {
  JavaCall() = default;
  JavaCall(std::string className, std::string method, std::string signature,
           std::vector<std::string> args = {}, std::string receiver = {})
      : className(std::move(className)),
        method(std::move(method)),
        signature(std::move(signature)),
        args(std::move(args)),
        receiver(std::move(receiver)) {}

  std::string className;          ///< slash form, "org/tovimarel/app/AppActivity"
  std::string method;             ///< the method called
  std::string signature;          ///< JNI signature, "()V", "(Ljava/lang/String;)V"...
  std::vector<std::string> args;  ///< one string per java.lang.String parameter
  /// Empty for a static call. For an instance call: the static getter of className whose
  /// result received the call ("getAd").
  std::string receiver;

  bool operator==(const JavaCall&) const = default;
};

/// What a signature the bridge can call takes and returns.
struct JavaSignature {
  int stringArgs = 0;          ///< how many parameters, each a java.lang.String
  char returnType = 'V';       ///< 'V', 'L' (object or array) or a primitive's letter (Z B C S I J F D)
  bool returnsString = false;  ///< the result is a java.lang.String
};

/// True for a class name in JNI slash form, "org/tovimarel/app/AppActivity" (not dotted,
/// not a descriptor, not an array).
bool isJavaClassName(std::string_view name);

/// Parses a JNI method signature; nullopt when it is malformed or takes anything other
/// than java.lang.String parameters (none, one or more).
std::optional<JavaSignature> parseJavaSignature(std::string_view signature);

/// What a call needs of its method's result.
enum class JavaResult {
  Any,     ///< ignored
  String,  ///< a java.lang.String, whose text comes back
  Object,  ///< an object, which receives an instance call
};

/// Empty when the JNI bridge would make a call of className.method with signature,
/// argCount strings and a result of kind result; otherwise why it would not, as a log line
/// that names the call.
std::string javaCallProblem(const std::string& className, const std::string& method,
                            const std::string& signature, size_t argCount, JavaResult result);

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  /// Calls className.method, a static method taking one String (UTF-8 here) per element of
  /// args. Any thread.
  virtual void callStatic(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<std::string>& args) = 0;
  /// Calls className.method, a static method taking no argument. Any thread.
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature) {
    callStatic(className, method, signature, std::vector<std::string>{});
  }
  /// Calls className.method, a static method taking one String. Any thread.
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::string& arg) {
    callStatic(className, method, signature, std::vector<std::string>{arg});
  }

  /// Calls className.method, a static method returning java.lang.String and taking one
  /// String per element of args. Its text in UTF-8, or nullopt when the call could not be
  /// made, threw, or returned null. Any thread.
  virtual std::optional<std::string> callStaticForString(const std::string& className,
                                                         const std::string& method,
                                                         const std::string& signature,
                                                         const std::vector<std::string>& args = {}) = 0;

  /// Calls className.getter, a static method taking no argument and returning an object
  /// (getterSignature "()L...;"), then method, an instance method of that object's class,
  /// on it, with one String per element of args. Nothing is called on a null object.
  /// Any thread.
  virtual void callOnResultOf(const std::string& className, const std::string& getter,
                              const std::string& getterSignature, const std::string& method,
                              const std::string& signature,
                              const std::vector<std::string>& args = {}) = 0;
};

/// The bridge used without a JVM (tests, desktop): records each call, hands it to the
/// handler registered for its class and method, and tells an observer (the runner's log).
/// Every member is safe from any thread. A call with a class name not in slash form, or a
/// signature that does not fit its arguments, is recorded and logged but reaches no
/// handler, as the JNI bridge would not make it.
///
/// An instance call is recorded after its getter's call, as a JavaCall whose receiver
/// names the getter (the getter stands for one that returned an object); it reaches no
/// handler.
class HostBridge : public JavaBridge {
 public:
  /// Stands in for the Java method: runs on the calling thread, outside the bridge's lock
  /// (it may call the bridge again).
  using Handler = std::function<void(const JavaCall&)>;
  /// Stands in for a Java method returning a String: its text, or nullopt for null. Runs
  /// as a Handler does.
  using Answer = std::function<std::optional<std::string>(const JavaCall&)>;
  /// Sees every call after it was recorded, on the calling thread, outside the lock.
  using Observer = std::function<void(const JavaCall&)>;

  using JavaBridge::callStatic;
  void callStatic(const std::string& className, const std::string& method,
                  const std::string& signature, const std::vector<std::string>& args) override;
  /// Runs the Answer registered for className.method; nullopt when there is none.
  std::optional<std::string> callStaticForString(const std::string& className,
                                                 const std::string& method,
                                                 const std::string& signature,
                                                 const std::vector<std::string>& args = {}) override;
  void callOnResultOf(const std::string& className, const std::string& getter,
                      const std::string& getterSignature, const std::string& method,
                      const std::string& signature,
                      const std::vector<std::string>& args = {}) override;

  /// A copy of the calls recorded so far, oldest first.
  std::vector<JavaCall> calls() const;
  /// Forgets the recorded calls (handlers, answers and the observer stay).
  void clearCalls();
  /// Registers handler for the static className.method (slash form), replacing any earlier
  /// one; an empty handler removes it.
  void setHandler(const std::string& className, const std::string& method, Handler handler);
  /// Registers answer for the static className.method called for its String, replacing
  /// any earlier one; an empty answer removes it.
  void setAnswer(const std::string& className, const std::string& method, Answer answer);
  /// Sets the observer; empty to remove.
  void setObserver(Observer observer);

 private:
  // Records call and tells the observer; true when the JNI bridge would make it. A static
  // call that fits also fetches its handler and, when answer is given, its answer.
  bool record(const JavaCall& call, JavaResult result, Handler* handler, Answer* answer);

  mutable std::mutex mutex_;
  std::vector<JavaCall> calls_;
  std::map<std::pair<std::string, std::string>, Handler> handlers_;
  std::map<std::pair<std::string, std::string>, Answer> answers_;
  Observer observer_;
};

/// The bridge used when no JVM is present: a new HostBridge.
std::unique_ptr<JavaBridge> makeHostBridge();

}  // namespace engine
