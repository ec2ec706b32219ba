#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// Far above any file the programs keep (a configuration takes some 2 KB of a
// project): a larger file is something else, and reading it whole would cost
// seconds and many times its size in memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

// Reads a whole regular file of at most `limit` bytes. A folder, a FIFO, a
// device or a socket is refused at once and never read (a FIFO without a
// writer does not make the caller wait). Returns false with a message in
// *error when it cannot; errno is then ENOENT when there is no such file and
// EFBIG when the file is larger than `limit`.
[[nodiscard]] bool ReadFileBytes(const std::string& path, std::string& out, std::string* error,
                                 std::size_t limit = kMaxFileBytes);

// Whether ReadFileBytes would find a regular file to read, asked the same way
// without reading it. False with a message in *error.
[[nodiscard]] bool CanReadFile(const std::string& path, std::string* error);

// When the flush of the folder that records a replaced file's new name may
// happen: at once, or at the end of the last CFileSyncHold when one lives.
enum class FolderSync { Now, MayWait };

// Writes a whole file through a temporary file in the same folder that is
// flushed to disk and then renamed over the target, so a crash, a power loss
// or a full disk never leaves a half-written file: either the old file or the
// new one is there. The temporary is open to its owner alone until it has the
// permissions of the file it replaces (of a new file there, for a new one).
// The new file takes the old one's permissions, extended attributes and
// access list, and its owner and group where this user may give them (a file
// system that keeps none, such as a FAT stick, still takes the save; an
// attribute it does not take stays behind). A file that nobody may write is
// not replaced (EACCES), not even by root. A symbolic link is followed to the
// file at the end of its chain, which is replaced in its own folder, so the
// link stays; a link to no file makes the file it names. A folder, a FIFO, a
// device or a socket is never replaced.
// *replaced, when given, tells whether the new file took the name: a save
// that fails after that (the system reported an error on closing the file)
// has replaced the old file all the same, and *error says so.
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                                   std::string* error, FolderSync folderSync = FolderSync::Now,
                                   bool* replaced = nullptr);

// While one of these lives, a write that allows it (FolderSync::MayWait)
// flushes and renames its file at once but leaves the flush of the folder to
// the end of the last hold. Until then a crash may bring back the old file,
// never an empty one. A program's start holds them until its window is
// painted: the settings it writes on the way need not keep the window from
// the screen.
class CFileSyncHold {
 public:
  CFileSyncHold();
  ~CFileSyncHold();
  CFileSyncHold(const CFileSyncHold&) = delete;
  CFileSyncHold& operator=(const CFileSyncHold&) = delete;
};

}  // namespace fw
