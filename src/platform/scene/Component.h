#pragma once
#include <concepts>
#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/routine/RoutineSet.h"

namespace engine {

class Node;
class SceneObject;
class Scene;
class Collider;
struct Contact;

// A piece of behaviour attached to a scene object. The scene calls the hooks below; the frame
// order in which it calls them is written once, on Scene. Hooks run only while the object is
// active in the hierarchy, and (except OnCreate) only while the component is enabled.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Node& node() const;
  Scene& scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Timed routines run by this component: they stop when its object is deactivated and die
  // with the component. Disabling the component alone does not stop them.
  // A routine object the component keeps (so it can stop and resume it); it must outlive the run.
  void StartRoutine(Routine& routine);
  // A fresh routine the component keeps until it ends; the id stops it.
  std::uint64_t StartRoutine(Routine&& routine);
  void StopRoutine(Routine& routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();

  // Hooks. OnCreate runs once, the first time the object is active (at once for components
  // added to an active object). OnStart runs once, before the component's first OnUpdate or
  // OnPhysicsStep. OnDestroy runs at the end of the frame in which Destroy was called.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The scene calls the hooks of every frame or physics step (these three and OnGui) only on
  // components whose type overrides them.
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnContactEnter(const Contact&) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnGui() {}

  // The trigger and contact hooks above, as bits: the physics calls a component only at those its
  // type overrides.
  enum ContactHook : std::uint8_t {
    kTriggerEnterHook = 1,
    kTriggerStayHook = 2,
    kTriggerExitHook = 4,
    kContactEnterHook = 8
  };
  static constexpr std::uint8_t kAllContactHooks = 15;
  bool Hears(ContactHook hook) const { return (contactHooks_ & hook) != 0; }

 private:
  friend class SceneObject;
  friend class Scene;

  enum class Stage { New, Created, Started };
  void MarkGone() { MarkDestroyed(); }

  // The hooks called every frame or physics step, as bits of frameHooks_.
  enum FrameHook : std::uint8_t { kUpdateHook = 1, kPhysicsStepHook = 2, kLateUpdateHook = 4, kGuiHook = 8 };
  static constexpr std::uint8_t kAllFrameHooks = 15;
  // A hook T leaves alone is found on Component itself; one it overrides is found on T or a base
  // between, where it may also be out of reach from here.
  template <class T>
  static constexpr std::uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    std::uint8_t hooks = 0;
    if (!requires { { &T::OnUpdate } -> std::same_as<Hook>; }) hooks |= kUpdateHook;
    if (!requires { { &T::OnPhysicsStep } -> std::same_as<Hook>; }) hooks |= kPhysicsStepHook;
    if (!requires { { &T::OnLateUpdate } -> std::same_as<Hook>; }) hooks |= kLateUpdateHook;
    if (!requires { { &T::OnGui } -> std::same_as<Hook>; }) hooks |= kGuiHook;
    return hooks;
  }
  template <class T>
  static constexpr std::uint8_t ContactHooksOf() {
    using TriggerHook = void (Component::*)(Collider&);
    using ContactHook = void (Component::*)(const Contact&);
    std::uint8_t hooks = 0;
    if (!requires { { &T::OnTriggerEnter } -> std::same_as<TriggerHook>; }) hooks |= kTriggerEnterHook;
    if (!requires { { &T::OnTriggerStay } -> std::same_as<TriggerHook>; }) hooks |= kTriggerStayHook;
    if (!requires { { &T::OnTriggerExit } -> std::same_as<TriggerHook>; }) hooks |= kTriggerExitHook;
    if (!requires { { &T::OnContactEnter } -> std::same_as<ContactHook>; }) hooks |= kContactEnterHook;
    return hooks;
  }

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool callbacksEnabled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroyRequested_ = false;
  Stage stage_ = Stage::New;
  std::uint8_t frameHooks_ = kAllFrameHooks;      // those its type overrides, set when it is added
  std::uint8_t contactHooks_ = kAllContactHooks;  // likewise
  RoutineSet routines_;
};

}  // namespace engine
