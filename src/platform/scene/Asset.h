#pragma once
#include <string>

#include "platform/core/Object.h"

namespace engine {

// Something shipped with the game and shared by the objects that use it (a material, a settings
// file, a shared number). Known by its path under the asset folder; empty for assets made in code.
class Asset : public Object {
 public:
  const std::string& assetPath() const { return assetPath_; }
  void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

 private:
  std::string assetPath_;
};

}  // namespace engine
