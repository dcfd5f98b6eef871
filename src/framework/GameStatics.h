#pragma once
#include <functional>

#include "platform/core/Event.h"

namespace KORVEL {

// What the game keeps for the whole run of the program beside its scenes: the scene services'
// quitting flag and the static events. Reset puts it all back as a fresh start of the program
// finds it; it is the one place that does, for whatever starts the game anew in one process.
class GameStatics {
 public:
  static void Reset();
  // `reset` runs at every Reset from now on.
  static void OnReset(std::function<void()> reset);
};

// An event of the game that lives for the whole run (the game's start and finish, a paid fall);
// GameStatics::Reset takes every handler off it.
template <class... Args>
class GameEvent : public engine::Event<Args...> {
 public:
  GameEvent() {
    GameStatics::OnReset([this] { this->Clear(); });
  }
};

}  // namespace KORVEL
