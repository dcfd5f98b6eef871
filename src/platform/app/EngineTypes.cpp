/*
 * Ties C++ classes to the names files spell them by, and hands the builders of scene files to a
 * World. RegisterEngineTypes fills the TypeRegistry, with separate calls for components and
 * assets. LoadAllSceneFiles passes on what ListSceneFiles finds, name by name, so the World can
 * later load a scene by its name.
 */
#include "platform/app/EngineTypes.h"

#include "platform/app/AdScreen.h"
#include "platform/app/World.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AxisLayoutGroup3D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GridLayoutGroup3D.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerTrigger.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace engine::reflect {

// A new engine type needs its header above and a line here, in the form that fits its kind. The
// string is what files hold, so changing one cuts off files with the old spelling, while the C++
// class can be renamed freely.
void RegisterEngineTypes() {
  using R = TypeRegistry;
  R::RegisterComponent<AdScreen>("AdScreen");
  R::RegisterComponent<Animator>("Animator");
  R::RegisterComponent<AudioListener>("AudioListener");
  R::RegisterComponent<AudioSource>("AudioSource");
  R::RegisterComponent<BoxCollider>("BoxCollider");
  R::RegisterComponent<NavMeshAgent>("NavMeshAgent");
  R::RegisterComponent<NavMeshSurface>("NavMeshSurface");
  R::RegisterComponent<NavObstacle>("NavObstacle");
  R::RegisterComponent<NavWalkable>("NavWalkable");
  R::RegisterComponent<CapsuleCollider>("CapsuleCollider");
  R::RegisterComponent<CharacterJoint>("CharacterJoint");
  R::RegisterComponent<CollisionMatrix>("CollisionMatrix");
  R::RegisterComponent<Rigidbody>("Rigidbody");
  R::RegisterComponent<SphereCollider>("SphereCollider");
  R::RegisterComponent<Camera>("Camera");
  R::RegisterComponent<DecalProjector>("DecalProjector");
  R::RegisterComponent<Light>("Light");
  R::RegisterComponent<MeshRenderer>("MeshRenderer");
  R::RegisterComponent<ParticleEffect>("ParticleEffect");
  R::RegisterComponent<Renderer>("Renderer");
  R::RegisterComponent<AxisLayoutGroup3D>("AxisLayoutGroup3D");
  R::RegisterComponent<Button>("Button");
  R::RegisterComponent<Canvas>("Canvas");
  R::RegisterComponent<CanvasGroup>("CanvasGroup");
  R::RegisterComponent<CanvasScaler>("CanvasScaler");
  R::RegisterComponent<GridLayoutGroup3D>("GridLayoutGroup3D");
  R::RegisterComponent<InputField>("InputField");
  R::RegisterComponent<PointerTrigger>("PointerTrigger");
  R::RegisterComponent<RectTransform>("RectTransform");
  R::RegisterComponent<Slider>("Slider");
  R::RegisterComponent<Text>("Text");
  // The one entry whose name differs from its class: files say "Image" for a UiImage.
  R::RegisterComponent<UiImage>("Image");
  R::RegisterAsset<Material>("Material");
  R::RegisterAsset<AnimationClip>("AnimationClip");
  R::RegisterAsset<AnimatorController>("AnimatorController");
}

// No scene is built here: the builders are stored under their scene names. An empty list registers
// nothing and returns 0.
std::size_t LoadAllSceneFiles(World& world) {
  std::vector<SceneFile> files = ListSceneFiles();
  // The builder is moved out because the list is dropped on return. A name seen twice keeps the
  // later file's builder, as RegisterScene overwrites.
  for (SceneFile& file : files) world.RegisterScene(file.name, std::move(file.builder));
  // Counts files, not distinct names: two files with one scene name give 2.
  return files.size();
}

}  // namespace engine::reflect
