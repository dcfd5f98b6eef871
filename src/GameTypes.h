#pragma once

// Registers the game's own components and assets under the names scene, prefab and asset files
// use (the class names). The engine's come first: engine::reflect::RegisterEngineTypes.
void RegisterGameTypes();
