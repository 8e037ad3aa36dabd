#pragma once
// The device's Java side: the engine's activity in the app's Java part tells the device's
// language and shows system message boxes.

namespace engine {

class Device;

/// The engine's activity class (JNI slash form).
inline constexpr const char* kEngineActivityClass = "org/tovimarel/engine/EngineActivity";
/// Its static method that returns the device's two-letter language code.
inline constexpr const char* kDeviceLanguageMethod = "getDeviceLanguage";
inline constexpr const char* kDeviceLanguageSignature = "()Ljava/lang/String;";
/// Its static method that shows a system message box (title, text).
inline constexpr const char* kMessageBoxMethod = "showMessageBox";
inline constexpr const char* kMessageBoxSignature = "(Ljava/lang/String;Ljava/lang/String;)V";

/// Makes device ask the Java part through a JNI bridge: its language query calls
/// getDeviceLanguage, its message boxes call showMessageBox, each on the calling thread.
/// Call it from the library-load entry, after setJavaVM().
void useJavaForDevice(Device& device);

}  // namespace engine
