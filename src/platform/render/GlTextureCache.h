#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The GL side of the texture library and the font atlas: uploads a picture on first use and
// again when its pixels change. Needs the GL context current for its whole life.
class GlTextureCache {
 public:
  GlTextureCache() = default;
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL texture of library picture `id`; a white one for 0 or an unknown id.
  unsigned Get(std::uint32_t id);
  unsigned White();
  // The font atlas as a one-channel texture (the white one when no font loaded).
  unsigned Font();

 private:
  struct Entry {
    unsigned name = 0;
    std::uint32_t version = 0;
  };
  std::vector<Entry> entries_;  // by id - 1
  unsigned white_ = 0;
  unsigned font_ = 0;
  std::uint64_t fontVersion_ = 0;
};

}  // namespace engine
