/*
 * Turns authored JSON asset files into live objects and keeps the loaded ones in one process-wide
 * cache. Load checks the path, takes the cache's lock, and on a miss parses the file, makes the
 * object its type names and fills the fields. A reference met among those fields goes through the
 * loader that Attach installed, which calls Load again on the same thread, so a whole graph of
 * assets loads under one outer call. LoadRootAssets shares the parsing and filling but leaves the
 * objects it makes out of the cache.
 */
#include "platform/reflect/AssetDatabase.h"

#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/reflect/AuthoredFile.h"
#include "platform/reflect/Prefab.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/storage/Files.h"

namespace engine::reflect {

namespace {
constexpr std::string_view kAssetSuffix = ".asset.json";

struct Cache {
  // Recursive: reading an asset loads the assets it references.
  std::recursive_mutex mutex;
  // Keyed by the path as written. Each object has its own allocation, so pointers handed out stay
  // good while nested loads insert more entries; std::less<> lets a string_view be looked up
  // without building a string.
  std::map<std::string, std::unique_ptr<Object>, std::less<>> assets;
};

Cache& State() {
  static Cache cache;
  return cache;
}

// The registered type an asset file names in its "type"; nullptr after recording the fault.
const AssetType* TypeOfFile(const Data& data, ReadContext& context) {
  if (!data.isObject()) {
    context.Expected("an asset {\"type\": name, ...fields}", data);
    return nullptr;
  }
  const Data* name = data.Find("type");
  // Pushed before the checks so that a missing, non-text or unknown name is reported at "type";
  // both outcomes reach the Pop.
  context.Push("type");
  const AssetType* type = nullptr;
  if (!name || !name->isString()) {
    context.Expected("the name of an asset type", name ? *name : Data());
  } else if (!(type = TypeRegistry::FindAsset(name->asString()))) {
    context.Fail("unknown asset type \"" + name->asString() + "\"");
  }
  context.Pop();
  return type;
}

// Fills a made asset from its file's data. Assets live outside scenes: they cannot point into one.
bool ReadFields(const AssetType& type, const Data& data, Object& asset, ReadContext& context) {
  // The path is set before any field is read. An object that is not an Asset has none to set and
  // is still filled.
  if (auto* shipped = dynamic_cast<Asset*>(&asset)) shipped->SetAssetPath(context.file());
  if (!Read(type.type, AuthoredFile::Without(data, "type"), type.cast(asset), context)) return false;
  const auto refuse = [&](const std::string& jsonPath) {
    context.SetPath(jsonPath);
    context.Fail("an asset cannot refer to scene objects");
  };
  // The read leaves scene references pending instead of failing on them, so they are looked for
  // afterwards. SetPath moves the fault to the place where the reference was written.
  if (!context.pendingRefs().empty()) refuse(context.pendingRefs().front().jsonPath);
  if (!context.pendingCallbacks().empty()) refuse(context.pendingCallbacks().front().jsonPath);
  return !context.failed();
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  // The size is compared first because the subtraction would wrap round for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
}  // namespace

std::string AssetDatabase::Root() { return AssetRegistry::Root(); }

bool AssetDatabase::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  // Takes one part per turn: "vars/a.json" passes as "vars" then "a.json", while "vars//a" stops
  // at the empty part and "vars/../a" at "..". "vars/" leaves nothing after its slash, which would
  // end the loop as a success, hence the separate check.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (slash != std::string_view::npos && path.empty()) return false;  // a trailing slash
  }
  return true;
}

Object* AssetDatabase::Load(std::string_view path, ReadError* fault, bool* missing) {
  if (missing) *missing = false;
  if (!IsSafePath(path)) {
    if (fault) *fault = ReadError{std::string(path), {}, "not a path below the asset folder", {}};
    return nullptr;
  }
  Cache& cache = State();
  // Held until the asset is complete, so another thread waits instead of finding a half-filled
  // one. Only a nested load on this thread can meet an entry still being read.
  std::lock_guard lock(cache.mutex);
  if (const auto found = cache.assets.find(path); found != cache.assets.end()) return found->second.get();

  const std::string file(path);
  ReadError error;
  bool absent = false;
  const std::optional<Data> data = AuthoredFile::Read(Root(), file, error, absent);
  ReadContext context(ReadMode::Authored, file);
  Attach(context);
  const AssetType* type = data ? TypeOfFile(*data, context) : nullptr;
  if (type) {
    // Listed before its fields are read, so assets that refer to each other meet this one.
    Object& asset = *cache.assets.emplace(file, type->make()).first->second;
    if (ReadFields(*type, *data, asset, context)) return &asset;
    // Taken out again so that a later Load reads the file afresh instead of returning a partly
    // filled object.
    cache.assets.erase(file);
  }
  if (missing) *missing = absent;
  // Once the text has parsed, the fault lies in the context; before that, in `error`. For an
  // absent file `error` is still blank, so callers look at `missing` first.
  if (fault) *fault = data ? *context.error() : error;
  return nullptr;
}

Object* AssetDatabase::LoadLogged(std::string_view path) {
  ReadError fault;
  bool missing = false;
  Object* asset = Load(path, &fault, &missing);
  if (missing) {
    Log::Error("There is no asset file " + std::string(path) + ".");
  } else if (!asset) {
    Log::Error(fault.Text());
  }
  return asset;
}

void AssetDatabase::LogWrongType(std::string_view path, const std::type_info& wanted) {
  Log::Error(std::string(path) + " is not a " + TypeRegistry::NameOf(wanted) + " asset.");
}

void AssetDatabase::Attach(ReadContext& context) {
  // The loader refers to the context that holds it, so the context must stay in place while it
  // reads.
  context.SetAssetLoader([&context](std::string_view path, const std::type_index& wanted) -> Asset* {
    const std::string quoted = std::string(1, '"').append(path).append(1, '"');
    if (!IsSafePath(path)) {
      context.Fail("expected a path below the asset folder, got " + quoted);
      return nullptr;
    }
    ReadError fault;
    bool missing = false;
    Object* found = Load(path, &fault, &missing);
    if (missing) {
      context.Fail("there is no asset file " + quoted);
      return nullptr;
    }
    if (!found) {
      // The fault keeps the place in the file that caused it and gains one such note for each
      // referring file on the way out.
      fault.message += " (referred to by " + context.file() + ": " + context.Path() + ")";
      context.Adopt(std::move(fault));
      return nullptr;
    }
    auto* asset = dynamic_cast<Asset*>(found);
    const AssetType* type = TypeRegistry::AssetTypeOf(*found);
    // A field that wants plain Asset takes any asset; otherwise the registered type must be
    // exactly the wanted one, so a type derived from it is refused.
    if (!asset || (wanted != std::type_index(typeid(Asset)) && (!type || type->cppType != wanted))) {
      context.Fail(
          "expected " + (wanted == std::type_index(typeid(Asset)) ? "an asset" : "a " + TypeRegistry::NameOf(wanted)) +
          ", got " + (asset && type ? "a " + type->name : "an object fields cannot refer to") + " in " + quoted);
      return nullptr;
    }
    return asset;
  });
}

std::vector<std::unique_ptr<Object>> AssetDatabase::LoadRootAssets(std::string_view typeName, const std::string& root) {
  std::vector<std::unique_ptr<Object>> found;
  for (const std::string& name : Files::ListFiles(root)) {
    if (!EndsWith(name, kAssetSuffix)) continue;
    ReadError fault;
    bool missing = false;
    const std::optional<Data> data = AuthoredFile::Read(root, name, fault, missing);
    if (!data) {
      // A file that is gone by the time it is read is passed over without a log entry.
      if (!missing) Log::Error(fault.Text());
      continue;
    }
    const Data* type = data->Find("type");
    // Compared before the type is looked up, so files of other types are skipped silently, even
    // when their type is unknown.
    if (!type || !type->isString() || type->asString() != typeName) continue;
    ReadContext context(ReadMode::Authored, name);
    // Assets these files refer to still come from the shared cache and the folder Root() names,
    // whatever `root` is.
    Attach(context);
    const AssetType* asset = TypeOfFile(*data, context);
    if (!asset) {
      Log::Error(context.error()->Text());
      continue;
    }
    std::unique_ptr<Object> made = asset->make();
    if (!ReadFields(*asset, *data, *made, context)) {
      Log::Error(context.error()->Text());
      continue;
    }
    found.push_back(std::move(made));
  }
  return found;
}

void AssetDatabase::Reset() {
  Cache& cache = State();
  std::lock_guard lock(cache.mutex);
  // Destroys the objects, so raw pointers obtained from Load must not be used afterwards.
  cache.assets.clear();
  Prefab::ForgetAll();
}

}  // namespace engine::reflect
