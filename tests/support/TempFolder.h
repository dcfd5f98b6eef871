#pragma once
#include <string>
#include <string_view>

namespace test_support {

// A fresh folder under /tmp, removed with everything in it when the object goes. While it lives
// the data folder points at it, and the shared key-value store (Prefs) is closed on both ends,
// so a test never reads or writes the player's real data. Planned storage faults and the save
// health start afresh on both ends. One at a time.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // `Path()/relative`.
  std::string File(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace test_support
