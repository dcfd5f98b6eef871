#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/ScreenDrawList.h"

namespace engine {

// Consecutive screen items that draw in one call: same picture, same canvas. Text runs draw
// from the font atlas (kFontTexture); plain quads (texture 0) from a white picture.
struct ScreenBatch {
  static constexpr std::uint32_t kFontTexture = 0xFFFFFFFFu;
  static constexpr std::uint32_t kPlainTexture = 0;

  std::uint32_t texture;
  std::int32_t canvas;
  std::uint32_t firstItem;
  std::uint32_t itemCount;
};

// Splits the items of `list` into batches, in order. Items that show nothing (empty text, no
// area, no alpha, nothing filled) start no batch; inside a batch's range they are to be skipped.
// Reuses `batches`.
void SplitScreenBatches(const ScreenDrawList& list, std::vector<ScreenBatch>& batches);
bool ScreenItemShowsNothing(const ScreenDrawList& list, const ScreenDrawList::Item& item);

}  // namespace engine
