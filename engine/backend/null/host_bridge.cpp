/*
 * Plays the Java side without a Java VM: calls are checked, listed in calls_ and answered from
 * callbacks that setHandler() and setAnswer() registered by class and method. The three call
 * methods all pass through record(), which copies the matching callback and the observer out while
 * it holds mutex_. They run only after the lock is released, so a callback may itself use the
 * bridge without deadlocking.
 */
#include "engine/base/log.h"
#include "engine/services/java_bridge.h"

namespace engine {

// A call that fails the check is still listed and shown to the observer; it only gets no handler
// or answer. The return value tells whether the check passed.
bool HostBridge::record(const JavaCall& call, JavaResult result, Handler* handler,
                        Answer* answer) {
  const std::string problem =
      javaCallProblem(call.className, call.method, call.signature, call.args.size(), result);
  if (!problem.empty()) log("%s", problem.c_str());
  const bool fits = problem.empty();
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    // A filled receiver marks an instance call. Such calls match no handler, so one set for a
    // static method does not fire for an instance method of the same name.
    if (fits && call.receiver.empty()) {
      const std::pair<std::string, std::string> key{call.className, call.method};
      if (const auto it = handlers_.find(key); handler && it != handlers_.end()) *handler = it->second;
      if (const auto it = answers_.find(key); answer && it != answers_.end()) *answer = it->second;
    }
    observer = observer_;
  }
  if (observer) observer(call);
  return fits;
}

void HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<std::string>& args) {
  const JavaCall call{className, method, signature, args};
  Handler handler;
  record(call, JavaResult::Any, &handler, nullptr);
  if (handler) handler(call);
}

std::optional<std::string> HostBridge::callStaticForString(const std::string& className,
                                                           const std::string& method,
                                                           const std::string& signature,
                                                           const std::vector<std::string>& args) {
  const JavaCall call{className, method, signature, args};
  Answer answer;
  record(call, JavaResult::String, nullptr, &answer);
  // Empty both when no answer was set and when the call failed the check.
  if (!answer) return std::nullopt;
  return answer(call);
}

void HostBridge::callOnResultOf(const std::string& className, const std::string& getter,
                                const std::string& getterSignature, const std::string& method,
                                const std::string& signature,
                                const std::vector<std::string>& args) {
  // The JNI bridge checks the instance call before it runs the getter.
  const bool instanceFits =
      javaCallProblem(className, method, signature, args.size(), JavaResult::Any).empty();
  const JavaCall getterCall{className, getter, getterSignature};
  Handler handler;
  const bool fits =
      record(getterCall, JavaResult::Object, instanceFits ? &handler : nullptr, nullptr);
  // The getter's handler runs between the two records, so calls it makes are listed before the
  // instance call. When the instance signature does not fit, the handler is withheld, yet both
  // calls are still recorded.
  if (handler) handler(getterCall);
  if (!fits) return;
  record(JavaCall{className, method, signature, args, getter}, JavaResult::Any, nullptr, nullptr);
}

std::vector<JavaCall> HostBridge::calls() const {
  // Returns a copy, so the caller can walk it while other threads record.
  std::lock_guard lock(mutex_);
  return calls_;
}

void HostBridge::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

void HostBridge::setHandler(const std::string& className, const std::string& method,
                            Handler handler) {
  std::lock_guard lock(mutex_);
  // An empty callback removes the entry, so the maps hold only callables.
  if (handler) {
    handlers_[{className, method}] = std::move(handler);
  } else {
    handlers_.erase({className, method});
  }
}

void HostBridge::setAnswer(const std::string& className, const std::string& method,
                           Answer answer) {
  std::lock_guard lock(mutex_);
  if (answer) {
    answers_[{className, method}] = std::move(answer);
  } else {
    answers_.erase({className, method});
  }
}

void HostBridge::setObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::unique_ptr<JavaBridge> makeHostBridge() { return std::make_unique<HostBridge>(); }

}  // namespace engine
