/*
 * Collects reset callbacks and runs them in order of registration, after lowering the quitting
 * flag.
 */
#include "framework/GameStatics.h"

#include <vector>

#include "framework/Singleton.h"

namespace KORVEL {

namespace {
// Built on first call, so events constructed during static initialisation can already register.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void GameStatics::Reset() {
  Singleton<>::SetQuitting(false);
  for (const std::function<void()>& reset : Resets()) reset();
}

void GameStatics::OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

}  // namespace KORVEL
