// A shared library opened the first time one of its functions is called, so that the process
// starts without it and all it pulls in (CUPS, cairo, fontconfig, FreeType, FluidSynth), and
// pays only when it is used. A file of forwarders defines each function the layer calls, under
// the library's own name and signature (its header declares them), and passes the call on:
//   extern "C" int cupsGetDests2(http_t *http, cups_dest_t **dests) {
//     return TB_LAZY_CALL(g_cups, cupsGetDests2)(http, dests);
//   }
// A library that cannot be opened makes every call answer 0, null or nothing. Code that must
// know whether the library is there (the synthesizer's table of calls) asks Find itself.
#pragma once
#include <mutex>

namespace tbw {

class LazyLibrary {
 public:
  explicit constexpr LazyLibrary(const char *soname) : soname_(soname) {}
  // The named function, or null when the library or the function cannot be found.
  void *Find(const char *name);

 private:
  const char *soname_;
  std::once_flag opened_;
  void *handle_ = nullptr;
};

namespace lazy {

template <typename F>
struct Absent;
template <typename R, typename... A>
struct Absent<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

// The library's function behind the forwarder `Forwarder`, found once.
template <auto Forwarder>
decltype(Forwarder) Function(LazyLibrary &library, const char *name) {
  using F = decltype(Forwarder);
  static const F f = [&] {
    F found = reinterpret_cast<F>(library.Find(name));
    return found ? found : &Absent<F>::Call;
  }();
  return f;
}

}  // namespace lazy
}  // namespace tbw

#define TB_LAZY_CALL(library, name) ::tbw::lazy::Function<&name>(library, #name)
