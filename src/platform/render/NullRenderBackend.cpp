/*
 * Walks a frame and its screen list as a drawing backend would, but only adds up statistics and
 * records the texts. Scene counts come first, then the screen list is split into batches and
 * counted item by item.
 */
#include "platform/render/NullRenderBackend.h"

#include "platform/render/PrimitiveMeshes.h"

namespace engine {

void NullRenderBackend::Draw(const RenderFrame& frame, const ScreenDrawList& screen) {
  // Counters start again with each frame; only frames_ runs on.
  stats_ = {};
  frame_ = frame;
  CountScene(frame);
  CountScreen(screen, frame);
  ++frames_;
}

void NullRenderBackend::CountScene(const RenderFrame& frame) {
  // Without a camera the scene adds nothing, shadow draws included.
  if (!frame.camera.present) return;
  for (const MeshBatch& batch : frame.batches) {
    // Transparent batches cast no shadows. A shadow draw raises its own counter only, not the
    // instances or triangles.
    if (frame.light.shadows && !batch.transparent && batch.castShadows) ++stats_.shadowDrawCalls;
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(batch.count);
    stats_.triangles += static_cast<std::int64_t>(batch.count) * PrimitiveMeshes::Get(batch.mesh).triangleCount();
  }
  for (const auto* batches : {&frame.decalBatches, &frame.particleBatches})
    for (const TexturedBatch& batch : *batches) {
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(batch.count);
      // Decals and particles are squares of two triangles, so 5 particles add 10.
      stats_.triangles += 2 * static_cast<std::int64_t>(batch.count);
    }
}

void NullRenderBackend::CountScreen(const ScreenDrawList& screen, const RenderFrame& frame) {
  SplitScreenBatches(screen, batches_);
  textCount_ = 0;
  for (const ScreenBatch& batch : batches_) {
    // World canvases need a camera to be seen.
    if (batch.canvas >= 0 && !frame.camera.present) continue;
    // The batch counts as a draw call even if its items turn out to show nothing.
    ++stats_.drawCalls;
    for (std::uint32_t i = batch.firstItem; i < batch.firstItem + batch.itemCount; ++i) {
      const ScreenDrawList::Item& item = screen.items()[i];
      if (ScreenItemShowsNothing(screen, item)) continue;
      if (item.kind == ScreenDrawList::ItemKind::Quad) {
        ++stats_.screenQuads;
        continue;
      }
      // Strings from earlier frames are overwritten in place; textCount_ marks how many belong to
      // this one, and texts() exposes no more than that.
      if (textCount_ == texts_.size()) texts_.emplace_back();
      texts_[textCount_++].assign(screen.TextOf(screen.texts()[item.index]));
      ++stats_.texts;
    }
  }
}

}  // namespace engine
