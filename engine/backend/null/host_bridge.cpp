#include "engine/base/log.h"
#include "engine/services/java_bridge.h"

namespace engine {

void HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature) {
  dispatch(JavaCall{className, method, signature, {}});
}

void HostBridge::callStatic(const std::string& className, const std::string& method,
                            const std::string& signature, const std::string& arg) {
  dispatch(JavaCall{className, method, signature, {arg}});
}

void HostBridge::dispatch(JavaCall call) {
  const auto parsed = parseJavaSignature(call.signature);
  bool fits = parsed && parsed->takesString == (call.args.size() == 1);
  if (!isJavaClassName(call.className)) {
    log("JavaBridge: class name \"%s\" is not in slash form; %s not called",
        call.className.c_str(), call.method.c_str());
    fits = false;
  } else if (!fits) {
    log("JavaBridge: signature \"%s\" of %s.%s does not fit %zu argument(s); not called",
        call.signature.c_str(), call.className.c_str(), call.method.c_str(), call.args.size());
  }
  Handler handler;
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    if (fits) {
      const auto it = handlers_.find({call.className, call.method});
      if (it != handlers_.end()) handler = it->second;
    }
    observer = observer_;
  }
  if (observer) observer(call);
  if (handler) handler(call);
}

std::vector<JavaCall> HostBridge::calls() const {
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
  if (handler) {
    handlers_[{className, method}] = std::move(handler);
  } else {
    handlers_.erase({className, method});
  }
}

void HostBridge::setObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::unique_ptr<JavaBridge> makeHostBridge() { return std::make_unique<HostBridge>(); }

}  // namespace engine
