#pragma once
// Intrusive reference counting for engine objects.
//
// An object starts with a count of 0; the first RefPtr that holds it takes it to 1.
// When the last RefPtr lets go the object is deleted. Game code never calls delete.

#include <cstddef>
#include <utility>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  /// Adds one owner.
  void retain() { ++refs_; }
  /// Drops one owner; deletes the object when none is left.
  void release() {
    if (--refs_ == 0) delete this;
  }
  /// Number of owners right now.
  int referenceCount() const { return refs_; }

 protected:
  Ref() = default;
  virtual ~Ref() = default;

 private:
  int refs_ = 0;
};

/// Owning pointer to a Ref-counted object.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
  template <class U>
  RefPtr(RefPtr<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
  ~RefPtr() { if (p_) p_->release(); }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }

  /// Gives up ownership without releasing; the caller now holds one count.
  T* detach() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

/// Creates a T and returns the first owner of it.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
