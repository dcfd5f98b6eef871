#pragma once

namespace engine {

// Makes chosen storage operations fail as the system would, so that a full or failing disk can
// be met in a test without having one. Nothing fails unless a test asks.
namespace StorageFaults {

// SaveStore is the store's checkpoint, which moves its journal into the file and syncs it. The
// others are the steps of an atomic file write: the bytes into the temporary file, its sync, the
// rename over the target and the sync of the folder.
// ReadFile is the opening of a file for reading.
enum class Operation { OpenStore, WriteStore, SaveStore, WriteFile, SyncFile, RenameFile, SyncFolder, ReadFile };
inline constexpr int kOperationCount = 8;

// After `skip` more calls of `operation`, the next `times` fail with `errorNumber` (an errno).
void Inject(Operation operation, int errorNumber, int times = 1, int skip = 0);
void Clear();
// For the storage code, at each call of `operation`: 0, or the errno it must fail with.
int Take(Operation operation);

}  // namespace StorageFaults

}  // namespace engine
