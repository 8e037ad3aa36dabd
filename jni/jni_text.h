#pragma once
// Small helpers the native entry points share.

#include <jni.h>

#include <optional>
#include <string>

namespace jni_glue {

/// The characters of s (modified UTF-8 as JNI gives them), or nullopt for a null string or
/// when the VM could not hand them out.
inline std::optional<std::string> text(JNIEnv* env, jstring s) {
  if (!s) return std::nullopt;
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return std::nullopt;
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

}  // namespace jni_glue
