#pragma once
// Identifies a scheduled callback so it can be found again (re-armed or cancelled).
// A member-function pointer or a name serves as the key.

#include <array>
#include <cstring>
#include <string>
#include <typeinfo>

namespace engine {

struct SelectorKey {
  const std::type_info* type = nullptr;
  std::array<unsigned char, 16> bytes{};
  std::string name;

  /// The key of a member function (the game's timer callbacks).
  template <class F>
  static SelectorKey of(F memberFunction) {
    static_assert(sizeof(F) <= 16, "member function pointer too large");
    SelectorKey k;
    k.type = &typeid(F);
    std::memcpy(k.bytes.data(), &memberFunction, sizeof(F));
    return k;
  }
  /// The key of a named callback (engine-internal timers, lambdas).
  static SelectorKey named(std::string n) {
    SelectorKey k;
    k.name = std::move(n);
    return k;
  }

  bool operator==(const SelectorKey& o) const {
    return type == o.type && bytes == o.bytes && name == o.name;
  }
};

}  // namespace engine
