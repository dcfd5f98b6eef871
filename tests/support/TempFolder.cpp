/*
 * Creates a uniquely named folder and redirects the data folder to it, then undoes both on
 * destruction. Both ends reset the same process-wide storage state, so a second live instance
 * would disturb the first one's redirect.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/StorageFaults.h"

namespace test_support {

namespace {
// A test may leave folders without write or search permission behind; give them back so the
// folder can be removed.
void RestorePermissions(const std::string& root) {
  std::error_code error;
  std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Symlinks are skipped because changing permissions follows them and could alter a target
    // outside the folder.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      // The iterator opens this directory on its next increment, so access must be restored before
      // that.
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   error);
    }
  }
}
}  // namespace

TempFolder::TempFolder() {
  std::string pattern = "/tmp/bastion-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
  path_ = buffer.data();
  engine::Prefs::Close();
  engine::StorageFaults::Clear();
  engine::SaveHealth::Reset();
  engine::DataFolder::SetOverride(path_);
}

TempFolder::~TempFolder() {
  engine::Prefs::Close();
  engine::StorageFaults::Clear();
  engine::SaveHealth::Reset();
  engine::DataFolder::Reset();
  RestorePermissions(path_);
  // With an error code, remove_all reports filesystem errors instead of throwing from the
  // destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string TempFolder::File(std::string_view relative) const { return path_ + "/" + std::string(relative); }

}  // namespace test_support
