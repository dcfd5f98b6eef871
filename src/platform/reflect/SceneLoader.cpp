/*
 * Turns scene files or scene text into objects of a scene. Load and LoadText both parse to Data
 * and end in Build, which runs the two ObjectBuilder passes between BeginBuild and EndBuild.
 * Builder wraps Load so that a fault becomes an exception, and ListSceneFiles pairs every scene
 * file it finds with such a builder.
 */
#include "platform/reflect/SceneLoader.h"

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/ObjectBuilder.h"
#include "platform/storage/Files.h"

namespace engine::reflect {

namespace {
constexpr std::string_view kSceneFolder = "scenes";
constexpr std::string_view kSceneSuffix = ".scene.json";

bool Build(Scene& scene, const Data& data, const std::string& file, ReadError* error) {
  scene.BeginBuild();
  bool ok = false;
  {
    ObjectBuilder builder(scene);
    ok = builder.BuildSceneFile(data, file) && builder.Resolve();
    // Discard has to come before EndBuild, so that half-built objects are marked destroyed while
    // the build is still open. error() holds a value only after a failed step.
    if (!ok) {
      builder.Discard();
      if (error) *error = builder.error();
    }
  }
  scene.EndBuild();
  return ok;
}
}  // namespace

bool SceneLoader::Load(Scene& scene, const std::string& path, ReadError* error) {
  ReadError fault;
  bool missing = false;
  std::optional<Data> data;
  if (AssetDatabase::IsSafePath(path)) data = AuthoredFile::Read(AssetDatabase::Root(), path, fault, missing);
  if (!data) {
    // An unsafe path is never read and is reported like a missing file; otherwise the fault set by
    // Read stands.
    if (missing || !AssetDatabase::IsSafePath(path)) fault = ReadError{path, {}, "there is no such scene file", {}};
    if (error) *error = fault;
    return false;
  }
  return Build(scene, *data, path, error);
}

bool SceneLoader::LoadText(Scene& scene, std::string_view text, const std::string& file, ReadError* error) {
  ReadError fault;
  const std::optional<Data> data = AuthoredFile::Parse(text, file, fault);
  if (!data) {
    if (error) *error = fault;
    return false;
  }
  return Build(scene, *data, file, error);
}

SceneBuilder SceneLoader::Builder(std::string path) {
  return [path = std::move(path)](Scene& scene) {
    ReadError error;
    if (!Load(scene, path, &error)) throw SceneBuildError(error.Text());
  };
}

std::vector<SceneFile> ListSceneFiles() {
  std::vector<SceneFile> files;
  const std::string folder(kSceneFolder);
  for (const std::string& name : Files::ListFiles(AssetDatabase::Root() + "/" + folder)) {
    // A file named just ".scene.json" is skipped too, since its scene name would be empty;
    // "Game.scene.json" gives "Game".
    if (name.size() <= kSceneSuffix.size() ||
        name.compare(name.size() - kSceneSuffix.size(), kSceneSuffix.size(), kSceneSuffix) != 0)
      continue;
    files.push_back({name.substr(0, name.size() - kSceneSuffix.size()), SceneLoader::Builder(folder + "/" + name)});
  }
  return files;
}

}  // namespace engine::reflect
