#pragma once
#include <functional>
#include <stdexcept>

namespace engine {

class Scene;

// Builds a scene's contents into the empty scene it is given.
using SceneBuilder = std::function<void(Scene&)>;

// Thrown by a scene builder that cannot build its scene (a bad scene file); the text says what
// and where. The load stops: the world logs the text and is left with an empty scene.
class SceneBuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
