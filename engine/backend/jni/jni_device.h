#pragma once
// The device's Java side: the engine's activity in the app's Java part tells the device's
// language.

namespace engine {

class Device;

/// The engine's activity class (JNI slash form).
inline constexpr const char* kEngineActivityClass = "org/tovimarel/engine/EngineActivity";
/// Its static method that returns the device's two-letter language code.
inline constexpr const char* kDeviceLanguageMethod = "getDeviceLanguage";
inline constexpr const char* kDeviceLanguageSignature = "()Ljava/lang/String;";

/// Makes device ask the Java part through a JNI bridge: its language query calls
/// getDeviceLanguage on the calling thread.
/// Call it from the library-load entry, after setJavaVM().
void useJavaForDevice(Device& device);

}  // namespace engine
