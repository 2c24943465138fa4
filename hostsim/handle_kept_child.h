#pragma once
// The last child a host object handed out, handed out again while a request has the same
// arguments. A read walks from a kept object to the value it wants anew for every value, so the
// same child is asked for many times in a row; making it once saves making and destroying it
// each time. Only for children that are pure views of what they are made from (no state of their
// own a caller could change), so a caller cannot tell the kept child from a new one. Child is the
// child's host-object class, which make() returns as its interface.
#include <tuple>

namespace hostsim {

template <class Child, class... Key>
class KeptChild {
 public:
  KeptChild() = default;
  KeptChild(const KeptChild&) = delete;
  KeptChild& operator=(const KeptChild&) = delete;
  // The child holds nothing of its parent, so keeping it makes no cycle.
  ~KeptChild() {
    if (child_) child_->Release();
  }

  // The child made from key, by make() unless the kept one was made from an equal key; the
  // caller owns one reference.
  template <class Make>
  Child* Get(Make make, const Key&... key) {
    if (!child_ || key_ != std::tie(key...)) [[unlikely]] return Remake(make, key...);
    child_->AddRef();
    return child_;
  }

 private:
  // Out of line: a call that hands the kept child out again then needs no stack frame.
  template <class Make>
  [[gnu::noinline]] Child* Remake(Make make, Key... key) {
    Child* made = static_cast<Child*>(make());
    if (child_) child_->Release();
    child_ = made;
    key_ = std::tuple<Key...>(key...);
    child_->AddRef();
    return child_;
  }

  Child* child_ = nullptr;
  std::tuple<Key...> key_{};
};

}  // namespace hostsim
