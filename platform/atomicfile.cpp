#include "platform/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "platform/resstring.h"
#include "platform/text.h"
#include "res/string_ids.h"

namespace fw {

namespace {

// The system's reason is read first: building the text may touch errno.
// errno is what it was when the text is done, for callers that look at it.
void AppendSysError(std::string* error, unsigned id, const std::string& path) {
  const int err = errno;
  const std::string reason = std::strerror(err);
  AppendError(error, FormatRes(id, path, reason));
  errno = err;
}

// What a path that is no regular file names, said plainly.
void AppendNotAFile(std::string* error, const std::string& path, mode_t mode) {
  const unsigned id = S_ISDIR(mode)    ? IDS_FILE_IS_FOLDER
                      : S_ISFIFO(mode) ? IDS_FILE_IS_PIPE
                      : S_ISSOCK(mode) ? IDS_FILE_IS_SOCKET
                                       : IDS_FILE_IS_DEVICE;
  AppendError(error, FormatRes(id, path));
  errno = S_ISDIR(mode) ? EISDIR : EINVAL;
}

// Opens a regular file for reading, or says why not. The look before the
// open leaves devices unopened (opening some has effects of its own); the one
// at the open descriptor closes the gap between the two. Without O_NONBLOCK a
// FIFO that slipped in between would wait for a writer.
int OpenRegularFile(const std::string& path, struct stat& st, std::string* error) {
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    AppendNotAFile(error, path, st.st_mode);
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    AppendSysError(error, IDS_FILE_CANNOT_OPEN, path);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    AppendSysError(error, IDS_FILE_CANNOT_OPEN, path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    AppendNotAFile(error, path, st.st_mode);
    return -1;
  }
  // A regular file from here on: reads wait for their data again. A network
  // or user-space file system may otherwise answer a read with EAGAIN.
  if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0 && (flags & O_NONBLOCK))
    (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& out, std::string* error,
                   std::size_t limit) {
  struct stat st {};
  const int fd = OpenRegularFile(path, st, error);
  if (fd < 0) return false;
  auto tooLarge = [&] {
    ::close(fd);
    AppendError(error, FormatRes(IDS_FILE_TOO_LARGE, path));
    errno = EFBIG;
    return false;
  };
  if (static_cast<std::uintmax_t>(st.st_size) > limit) return tooLarge();
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    // One byte past the limit tells a file that grew since the look at its size.
    const std::size_t room = limit - data.size();
    ssize_t n = ::read(fd, buf, room >= sizeof buf ? sizeof buf : room + 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      AppendSysError(error, IDS_FILE_CANNOT_READ, path);
      const int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    if (data.size() > limit) return tooLarge();
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

bool CanReadFile(const std::string& path, std::string* error) {
  struct stat st {};
  const int fd = OpenRegularFile(path, st, error);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

constexpr char kTempMark[] = ".tmp-";
constexpr std::size_t kTempSuffixLen = 6;

std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a temporary's name before its random letters: "<name>.tmp-",
// the name cut short (at a character's start) where the whole would pass the
// longest name the folder takes. Never past 255 bytes: file systems that count
// UTF-16 units allow 255 of those, and no character takes fewer bytes.
std::string TempPrefix(const std::string& path) {
  const std::string folder = FolderOf(path);
  std::string base = BaseOf(path);
  long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (most <= 0 || most > 255) most = 255;
  const std::size_t room = static_cast<std::size_t>(most) - (sizeof kTempMark - 1) - kTempSuffixLen;
  if (base.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return base + kTempMark;
}

// Creates "<prefix>XXXXXX" beside the target, open to its owner alone: a
// user watching the folder must not open it while it holds a private file's
// bytes. It is given its final permissions before it takes the target's
// name. The file is locked while it exists, which tells a later save that it
// is not a leftover.
int CreateTemp(const std::string& path, std::string* name) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string prefix = path.substr(0, path.rfind('/') + 1) + TempPrefix(path);
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix;
    for (std::size_t i = 0; i < kTempSuffixLen; ++i)
      candidate += kChars[rd() % (sizeof kChars - 1)];
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::flock(fd, LOCK_EX | LOCK_NB);
      *name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The permissions a file newly made in the folder gets. The kernel answers
// for a file without a name, the folder's default access list included;
// where the file system makes none, the umask as the kernel keeps it for
// this process (setting the umask to read it would race other threads).
mode_t NewFileMode(const std::string& folder) {
  if (const int probe = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      probe >= 0) {
    struct stat st {};
    const bool known = ::fstat(probe, &st) == 0;
    ::close(probe);
    if (known) return st.st_mode & 07777;
  }
  mode_t mask = 077;  // unknown: private
  if (const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC); fd >= 0) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n > 0) {
      buf[n] = '\0';
      if (const char* at = std::strstr(buf, "\nUmask:"))
        mask = static_cast<mode_t>(std::strtoul(at + 7, nullptr, 8)) & 0777;
    }
  }
  return 0666 & ~mask;
}

// Gives the new file the extended attributes of the one it replaces, the
// access list among them. One the file system or this user cannot set
// stays behind: the save goes on.
void CopyAttributes(const std::string& from, int fd) {
  ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    if (!*name) break;
    ssize_t length = ::getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    length = ::getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    (void)::fsetxattr(fd, name, value.data(), static_cast<std::size_t>(length), 0);
  }
}

// Removes temporary files of earlier saves of the same target that were
// killed between writing and renaming. A file another save is still writing
// is locked and stays.
void RemoveStaleTemps(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = TempPrefix(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() != prefix.size() + kTempSuffixLen ||
        name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const std::string full = folder + "/" + name;
    // Never waits on a pipe or device that merely bears a temporary's name.
    int fd = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(full.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

// The file a save of `path` replaces: the path itself or, when it is a
// symbolic link, the file at the end of the chain (a relative link names a
// file beside itself). Renaming over the link instead would make it a file of
// its own and leave the one it names old.
bool FollowLinks(const std::string& path, std::string& target, std::string* error) {
  constexpr int kMaxHops = 40;  // as many as the system follows
  target = path;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    struct stat st {};
    // A path that cannot be looked at is written as it is; the write says why.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::error_code ec;
    const std::string link = std::filesystem::read_symlink(target, ec).string();
    if (ec || link.empty()) {
      errno = ec ? ec.value() : ENOENT;
      AppendSysError(error, IDS_FILE_CANNOT_WRITE, path);
      return false;
    }
    const std::size_t slash = target.rfind('/');
    target = link.front() == '/' || slash == std::string::npos ? link
                                                               : target.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  AppendSysError(error, IDS_FILE_CANNOT_WRITE, path);
  return false;
}

void SyncFolder(const std::string& folder) {
  if (int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// The holds and the folders of the files written under them, waiting for
// their flush.
struct SyncHolds {
  std::mutex mutex;
  int count = 0;
  std::set<std::string> folders;
};

SyncHolds& Holds() {
  static SyncHolds holds;
  return holds;
}

// False when no hold lives: the caller flushes the folder itself.
bool DeferFolderSync(const std::string& folder) {
  std::lock_guard lock(Holds().mutex);
  if (Holds().count == 0) return false;
  Holds().folders.insert(folder);
  return true;
}

// Whether a failed change of owner or permissions says only that the file
// system keeps none (a FAT stick, a user-space driver), that this user may
// not give the file away, or that the owner cannot be named here (a user
// this container does not map): the save goes on without them. Anything
// else, a failing disk say, fails the save.
bool KeepsNoOwnership(int err) {
  return err == ENOSYS || err == EPERM || err == EOPNOTSUPP || err == EINVAL;
}

}  // namespace

CFileSyncHold::CFileSyncHold() {
  std::lock_guard lock(Holds().mutex);
  ++Holds().count;
}

CFileSyncHold::~CFileSyncHold() {
  std::set<std::string> folders;
  {
    std::lock_guard lock(Holds().mutex);
    if (--Holds().count > 0) return;
    folders.swap(Holds().folders);
  }
  for (const std::string& folder : folders) SyncFolder(folder);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error,
                     FolderSync folderSync, bool* replaced) {
  if (replaced) *replaced = false;
  std::string target;
  if (!FollowLinks(path, target, error)) return false;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    AppendNotAFile(error, target, st.st_mode);
    return false;
  }
  // A file that nobody may write is read-only, for its owner and for root
  // alike: the rename below would replace it all the same.
  if (exists && (st.st_mode & 0222) == 0) {
    errno = EACCES;
    AppendSysError(error, IDS_FILE_CANNOT_REPLACE, target);
    return false;
  }
  RemoveStaleTemps(target);
  const std::string folder = FolderOf(target);
  const mode_t mode = exists ? st.st_mode & 07777 : NewFileMode(folder);
  std::string tmp;
  int fd = CreateTemp(target, &tmp);
  if (fd < 0) {
    AppendSysError(error, IDS_FILE_CANNOT_CREATE_TEMP, target);
    return false;
  }
  auto fail = [&](unsigned what) {
    AppendSysError(error, what, target);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  if (exists) {
    // The replacement belongs to whoever owned the file it replaces (a
    // project saved once as root stays its engineer's), as far as this user
    // may give it away: root both, others the group when they are in it. The
    // owner goes first, as a change of owner clears set-id bits.
    struct stat mine {};
    if (::fstat(fd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid)) {
      const uid_t uid = mine.st_uid != st.st_uid && ::geteuid() == 0 ? st.st_uid : uid_t(-1);
      if (::fchown(fd, uid, st.st_gid) != 0) {
        if (!KeepsNoOwnership(errno)) return fail(IDS_FILE_CANNOT_SET_OWNER);
        if (uid != uid_t(-1) && ::fchown(fd, uid_t(-1), st.st_gid) != 0 && !KeepsNoOwnership(errno))
          return fail(IDS_FILE_CANNOT_SET_OWNER);
      }
    }
    CopyAttributes(target, fd);
  }
  // The permissions last: a copied access list sets them too.
  if (::fchmod(fd, mode) != 0 && !KeepsNoOwnership(errno)) return fail(IDS_FILE_CANNOT_SET_MODE);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(IDS_FILE_CANNOT_WRITE);
    }
    done += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the name does: after a power loss the
  // name gives either the old file or the whole new one, never an empty one.
  if (::fsync(fd) != 0) return fail(IDS_FILE_CANNOT_FLUSH);
  if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(IDS_FILE_CANNOT_REPLACE);
  if (replaced) *replaced = true;
  // The lock goes with the close; the rename is made durable with the folder.
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  if (folderSync == FolderSync::Now || !DeferFolderSync(folder)) SyncFolder(folder);
  if (!closed) {
    // The new file has the name by now: the old one is gone.
    errno = closeError;
    AppendSysError(error, IDS_FILE_REPLACED_NOT_CLOSED, target);
    return false;
  }
  return true;
}

}  // namespace fw
