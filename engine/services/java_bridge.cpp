/*
 * Checks a Java call's class name and JNI signature purely as text. javaCallProblem combines the
 * checks in order: class name, String parameters against the argument count, then the return type;
 * it reports the first that fails.
 */
#include "engine/services/java_bridge.h"

#include <string>

namespace engine {
namespace {

constexpr std::string_view kStringType = "Ljava/lang/String;";
constexpr std::string_view kPrimitives = "ZBCSIJFD";

// One field type ("I", "Lpkg/Name;", "[[I"); returns its length, or 0 when malformed.
size_t fieldTypeLength(std::string_view s) {
  // Skips array marks, then needs one base type: "[[I" gives 3 and "Lpkg/Name;" gives 10. Text
  // after the type is ignored here, so the caller compares lengths.
  size_t i = 0;
  while (i < s.size() && s[i] == '[') ++i;
  if (i == s.size()) return 0;
  if (kPrimitives.find(s[i]) != std::string_view::npos) return i + 1;
  if (s[i] != 'L') return 0;
  const size_t end = s.find(';', i);
  if (end == std::string_view::npos || end == i + 1) return 0;
  return end + 1;
}

}  // namespace

bool isJavaClassName(std::string_view name) {
  return !name.empty() && name.front() != '/' && name.back() != '/' &&
         name.find_first_of(".;[") == std::string_view::npos &&
         name.find("//") == std::string_view::npos;
}

std::optional<JavaSignature> parseJavaSignature(std::string_view signature) {
  if (signature.empty() || signature.front() != '(') return std::nullopt;
  std::string_view rest = signature.substr(1);
  JavaSignature parsed;
  while (rest.starts_with(kStringType)) {
    ++parsed.stringArgs;
    rest.remove_prefix(kStringType.size());
  }
  if (rest.empty() || rest.front() != ')') return std::nullopt;
  rest.remove_prefix(1);
  if (rest == "V") {
    parsed.returnType = 'V';
    return parsed;
  }
  // Refuses trailing text: "II" has a field type of length 1 but is 2 long.
  if (rest.empty() || fieldTypeLength(rest) != rest.size()) return std::nullopt;
  // Arrays are objects in JNI, so they become 'L'; a String array still leaves returnsString
  // false.
  parsed.returnType = (rest.front() == '[') ? 'L' : rest.front();
  parsed.returnsString = rest == kStringType;
  return parsed;
}

std::string javaCallProblem(const std::string& className, const std::string& method,
                            const std::string& signature, size_t argCount, JavaResult result) {
  const std::string call = className + "." + method;
  // Some VMs abort on a dotted name instead of failing the lookup.
  if (!isJavaClassName(className))
    return "JavaBridge: class name \"" + className + "\" is not in slash form; " + method +
           " not called";
  const auto parsed = parseJavaSignature(signature);
  // parsed is tested first, so a malformed signature is never dereferenced and shares this message
  // with a wrong argument count.
  if (!parsed || static_cast<size_t>(parsed->stringArgs) != argCount)
    return "JavaBridge: signature \"" + signature + "\" of " + call + " does not fit " +
           std::to_string(argCount) + " argument(s); not called";
  if (result == JavaResult::String && !parsed->returnsString)
    return "JavaBridge: " + call + signature + " does not return a String; not called";
  if (result == JavaResult::Object && parsed->returnType != 'L')
    return "JavaBridge: " + call + signature + " does not return an object; not called";
  return {};
}

}  // namespace engine
