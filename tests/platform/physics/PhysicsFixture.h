#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneObject.h"
#include "support/WorldFixture.h"

namespace physics_test {

// Writes every trigger and contact event its object receives as "<receiver> <event> <other>".
struct Recorder : engine::Component {
  std::vector<std::string>* log = nullptr;
  void Write(const char* what, const engine::Collider& other) {
    log->push_back(sceneObject().name() + " " + what + " " + other.sceneObject().name());
  }
  void OnTriggerEnter(engine::Collider& other) override { Write("enter", other); }
  void OnTriggerStay(engine::Collider& other) override { Write("stay", other); }
  void OnTriggerExit(engine::Collider& other) override { Write("exit", other); }
  void OnContactEnter(const engine::Contact& contact) override { Write("contact", *contact.collider); }
};

// A world with helpers that build floors, bodies and triggers. Frames are 1/60 s, so each one runs
// zero or one physics step of 0.02 s.
class PhysicsFixture : public test_support::WorldFixture {
 protected:
  engine::SceneObject& Object(const std::string& name, const engine::Vec3& position) {
    engine::SceneObject& object = scene().CreateObject(name);
    object.node().SetPosition(position);
    return object;
  }
  // A static box, 20 m square and 1 m thick, whose top is at y = 0.
  engine::BoxCollider& Floor() {
    engine::BoxCollider& floor = Object("floor", engine::Vec3(0.0f, -0.5f, 0.0f)).AddComponent<engine::BoxCollider>();
    floor.SetSize(engine::Vec3(20.0f, 1.0f, 20.0f));
    return floor;
  }
  engine::Rigidbody& Box(const std::string& name, const engine::Vec3& position, float size = 1.0f) {
    engine::SceneObject& object = Object(name, position);
    object.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(size));
    return object.AddComponent<engine::Rigidbody>();
  }
  engine::SphereCollider& Sphere(const std::string& name, const engine::Vec3& position, float radius, bool trigger) {
    engine::SphereCollider& sphere = Object(name, position).AddComponent<engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return sphere;
  }
  Recorder& Record(engine::SceneObject& object) {
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.log = &log;
    return recorder;
  }
  // Frames until `steps` more physics steps have run.
  void Steps(int steps) {
    const double end = engine::Time::Clock().fixedTime + 0.02 * steps - 1e-4;
    while (engine::Time::Clock().fixedTime < end) Frames(1);
  }

  std::vector<std::string> log;
};

}  // namespace physics_test
