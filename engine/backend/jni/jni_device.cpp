#include "engine/backend/jni/jni_device.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/jni/jni_bridge.h"
#include "engine/services/device.h"

namespace engine {

void useJavaForDevice(Device& device) {
  // Its own bridge: the device may be asked from any thread, the director's bridge is
  // the main thread's to replace.
  std::shared_ptr<JavaBridge> bridge = makeJniBridge();
  device.setLanguageQuery([bridge]() -> std::optional<std::string> {
    return bridge->callStaticForString(kEngineActivityClass, kDeviceLanguageMethod,
                                       kDeviceLanguageSignature);
  });
  device.setMessageBoxHandler([bridge](const std::string& title, const std::string& text) {
    bridge->callStatic(kEngineActivityClass, kMessageBoxMethod, kMessageBoxSignature,
                       std::vector<std::string>{title, text});
  });
}

}  // namespace engine
