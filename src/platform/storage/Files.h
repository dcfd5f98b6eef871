#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// File helpers for the whole game. None of them throws; failures are logged as errors naming the
// file and the system's reason, and reported through the return value.
namespace Files {

// Replaces `path` with `bytes` so that a crash or a power cut leaves either the old file or the
// new one, never a mix: a temporary file beside it is written, flushed and synced, renamed over
// the target, and the folder synced. On failure the old file is untouched and no temporary stays,
// and `errorNumber` (when given) receives the errno of the failing call.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, int* errorNumber = nullptr);

// Appends `line` (which should end in a newline) to `path` in one write on a file opened for
// appending, so that a reader or a crash sees the whole line or none of it and two writers never
// interleave. When the file would grow past `rotateAt` bytes it is first renamed to
// "<path>.1" (replacing an older one), and the line starts a new file. A link at `path` is
// refused. False on failure (logged).
bool AppendLineAtomic(const std::string& path, std::string_view line, std::size_t rotateAt);

// Whether a read may go through a symbolic link. The game's own files in the data folder are
// read with Refuse, so that a link planted there cannot lead the game to a file elsewhere.
enum class Links { Follow, Refuse };

inline constexpr std::size_t kKilobyte = 1024, kMegabyte = 1024 * kKilobyte;
// No file the game reads comes near this; callers that know what a file is for pass less.
inline constexpr std::size_t kLargestFile = 64 * kMegabyte;

// The whole file when it holds at most `limit` bytes; nothing when it does not exist, cannot be
// read (logged) or holds more (not logged: `tooLarge` is set and the caller says what the file
// is for). A larger file is refused before it is read, so a huge one costs no memory. With
// Links::Refuse a link at `path` cannot be read.
std::optional<std::string> ReadFile(const std::string& path, Links links = Links::Follow,
                                    std::size_t limit = kLargestFile, bool* tooLarge = nullptr);
// "the file holds more than 1 MB", for the message of a caller refusing a file over `limit`.
std::string TooLargeText(std::size_t limit);

// What is at `path` itself: a link is reported as a link, not as what it points at. Other covers
// devices, sockets and entries that cannot be examined.
enum class EntryKind { Missing, File, Folder, Link, Other };
EntryKind KindOf(const std::string& path);

// True for a regular file (or a link to one).
bool FileExists(const std::string& path);

// True when the file was removed; an absent file is not an error and gives false.
bool DeleteFile(const std::string& path);

// Names (not paths) of the regular files directly inside `folder`, sorted; empty when the folder
// does not exist.
std::vector<std::string> ListFiles(const std::string& folder);

// Names of every entry directly inside `folder` (files, folders, links and the rest), sorted;
// empty when the folder does not exist.
std::vector<std::string> ListEntries(const std::string& folder);

// Creates the folder and its parents; true when the folder exists afterwards.
bool CreateFolders(const std::string& path);

// Renames a damaged file to "<name>.damaged-<YYYYmmdd-HHMMSS>" (local time of `when`) beside it,
// adding "-1", "-2", ... when that name is taken, so that no earlier copy is overwritten.
// Returns the new path, or nothing when the file could not be moved.
std::optional<std::string> MoveAside(const std::string& path,
                                     std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace Files

}  // namespace engine
