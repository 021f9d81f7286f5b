#pragma once

#include <exception>
#include <string>
#include <utility>

namespace parqueta {

// Runs `call` at a boundary no exception may cross (a window procedure, the
// program's entry point) and gives back its result. Whatever it throws becomes
// one call of `onError` with the reason, ready for the user, and the `fallback`
// result. Should reporting fail as well (no memory left for the text), the
// boundary still holds and the fallback is returned.
template <typename R, typename Call, typename OnError>
R CallGuarded(Call&& call, OnError&& onError, R fallback) noexcept {
  try {
    try {
      return std::forward<Call>(call)();
    } catch (const std::exception& error) {
      onError(std::string("unexpected error: ") + error.what());
    } catch (...) {
      onError(std::string("unexpected error of an unknown kind"));
    }
  } catch (...) {
  }
  return fallback;
}

}  // namespace parqueta
