#pragma once
// Scene files, assets/scenes/<Name>.scene.json (JSON, comments allowed):
//   {"objects": [object...]}
// An object:
//   {"name": "Gate", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or {"x", "y", "z", "w"},
//    "scale": [x, y, z],
//    "components": {"TypeName": {"field": value, "enabled": true, ...}, ...},
//    "children": [object...]}
// with every key optional; "components" may also be a list, [{"type": "TypeName", ...fields}],
// for an object that carries a type twice. A prefab instance instead:
//   {"prefab": "enemies/Simple", "name", "tag", "layer", "active", "position", "rotation", "scale",
//    "overrides": {"Child/Path": {...object keys...}, "": {...the instance's root...}},
//    "children": [object...]}
// where an override's components are read over the prefab's own (a type the object lacks is
// added) and its children are added. Prefab files are assets/prefabs/<name>.prefab.json,
// {"root": object}, and may hold instances of other prefabs.
//
// References to scene objects and components are paths of names, "Level1/Zone/Door": in a scene
// file from the scene's roots (the first match in order), in a prefab file from the instance's
// root ("." is the root itself). References to assets are paths under the asset folder. A
// callback list is a list of calls {"target": path, "call": "Type.Operation", "arg": value}, or
// "SceneObject.SetActive" and the like for the object itself.
//
// Unknown components, unknown fields and bad values are faults; missing fields keep their
// defaults. The first fault stops the load and names the file and the JSON path.
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/Type.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"

namespace engine::reflect {

class SceneLoader {
 public:
  // Builds the scene file `path` (under the asset root, "scenes/Game.scene.json") into `scene`
  // inside one build, so the lifecycle runs once every reference is set. On a fault: false,
  // `error` says what and where, and nothing of the file stays in the scene.
  static bool Load(Scene& scene, const std::string& path, ReadError* error);
  // The same for text already at hand; `file` names it in faults.
  static bool LoadText(Scene& scene, std::string_view text, const std::string& file, ReadError* error);
  // A builder for World::RegisterScene that loads `path` and throws SceneBuildError on a fault.
  static SceneBuilder Builder(std::string path);
};

struct SceneFile {
  std::string name;  // the file name without ".scene.json"
  SceneBuilder builder;
};
// Every scenes/*.scene.json of the asset folder, with a builder for each.
std::vector<SceneFile> ListSceneFiles();

}  // namespace engine::reflect
