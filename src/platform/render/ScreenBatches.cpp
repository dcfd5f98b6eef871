/*
 * Groups neighbouring screen items into draw calls without reordering them, since later items must
 * cover earlier ones. An item joins only the last batch, and only when texture and canvas both
 * match.
 */
#include "platform/render/ScreenBatches.h"

namespace engine {

bool ScreenItemShowsNothing(const ScreenDrawList& list, const ScreenDrawList::Item& item) {
  if (item.kind == ScreenDrawList::ItemKind::Text) return list.texts()[item.index].length == 0;
  const ScreenQuad& quad = list.quads()[item.index];
  // The fill amount counts only when a fill kind is set.
  return quad.color.a <= 0.0f || quad.rect.width == 0.0f || quad.rect.height == 0.0f ||
         (quad.fill != FillKind::None && quad.fillAmount <= 0.0f);
}

void SplitScreenBatches(const ScreenDrawList& list, std::vector<ScreenBatch>& batches) {
  batches.clear();
  const auto& items = list.items();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const ScreenDrawList::Item& item = items[i];
    if (ScreenItemShowsNothing(list, item)) continue;
    const std::uint32_t texture =
        item.kind == ScreenDrawList::ItemKind::Text ? ScreenBatch::kFontTexture : list.quads()[item.index].texture;
    if (!batches.empty() && batches.back().texture == texture && batches.back().canvas == item.canvas) {
      // The range also covers skipped items in between: a quad at 0, an empty text at 1 and a
      // matching quad at 2 give firstItem 0, itemCount 3.
      batches.back().itemCount = i + 1 - batches.back().firstItem;
    } else {
      batches.push_back({texture, item.canvas, i, 1});
    }
  }
}

}  // namespace engine
