#pragma once
#include <array>
#include <string_view>

// The pictures of the collectable items, drawn once into the texture library under their names.
// Colours are the picture's own: the victory screen tints the silhouette black and the fill white.
namespace ItemPictures {

inline constexpr std::array<std::string_view, 4> kNames = {"Helmet", "Shield", "Crown", "Cape"};

// Adds the pictures the first time; later calls do nothing.
void Add();

}  // namespace ItemPictures
