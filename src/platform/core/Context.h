#pragma once
#include <array>
#include <cassert>
#include <cstddef>

#include <cstdint>

namespace engine {

// The clock's raw values; the world driver owns and advances them.
struct TimeState {
  double time = 0.0;
  float deltaTime = 0.0f;
  double unscaledTime = 0.0;
  float unscaledDeltaTime = 0.0f;
  double fixedTime = 0.0;
  double physicsAccumulator = 0.0;
  float timeScale = 1.0f;
  float speed = 1.0f;
  std::int64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inPhysicsStep = false;
};

// The game's view inside the drawable: the window sets it every frame; headless runs keep the
// size they set. The view is the whole drawable unless the drawable's shape passes the limits.
struct ScreenState {
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 1200;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  float pixelScale = 1.0f;
  int viewX = 0;  // the view's bottom-left corner in the drawable
  int viewY = 0;
  int surfaceWidth = kDefaultWidth;  // the whole drawable
  int surfaceHeight = kDefaultHeight;
  float narrowestAspect = 0.0f;  // width / height; 0 for no limit
  float widestAspect = 0.0f;
  float uiScale = 1.0f;  // the player's size of the screen-space interface
};

// The run-time state of one world: its clock, its screen, and the systems of the engine's
// modules (physics, navigation, tweens, animators, ...), each found by its type. The world makes
// its context current while it is built, stepped and torn down, so code anywhere reaches the
// state of the world that runs it through Current<T>() and TryCurrent<T>().
class Context {
 public:
  static constexpr std::size_t kMaximumSystems = 32;

  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  template <class T>
  T* Find() const {
    return static_cast<T*>(systems_[SlotOf<T>()]);
  }
  // `system` stays owned by the caller; nullptr withdraws it.
  template <class T>
  void Provide(T* system) {
    systems_[SlotOf<T>()] = system;
  }

  TimeState clock;
  ScreenState screen;

  static Context* Current() { return current_; }

  // Makes a context current for the scope's life, then restores the one before.
  class Scope {
   public:
    explicit Scope(Context& context) : previous_(current_) { current_ = &context; }
    ~Scope() { current_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Context* previous_;
  };

  // For the owner of a context that lives longer than one scope: becomes current now, and on
  // Leave hands back the context that was current before, if it is still this one.
  void Enter() {
    previous_ = current_;
    current_ = this;
  }
  void Leave() {
    if (current_ == this) current_ = previous_;
  }

 private:
  static std::size_t NextSlot();
  template <class T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextSlot();
    return slot;
  }

  std::array<void*, kMaximumSystems> systems_{};
  Context* previous_ = nullptr;
  static inline Context* current_ = nullptr;
};

// The system T of the running world; the world must have one.
template <class T>
T& Current() {
  Context* context = Context::Current();
  assert(context && "no world is running");
  T* system = context->Find<T>();
  assert(system && "the running world has no such system");
  return *system;
}

// The system T of the running world, or nullptr when no world runs or it has none.
template <class T>
T* TryCurrent() {
  Context* context = Context::Current();
  return context ? context->Find<T>() : nullptr;
}

}  // namespace engine
