#include "config/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

// Closes on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, for a caller that must know whether the close failed.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

PrivateFileRead Refused(PrivateFileProblem problem, int systemError = 0) {
  PrivateFileRead read;
  read.problem = problem;
  read.systemError = systemError;
  return read;
}

constexpr mode_t OthersMayTouch = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// What the name itself is, before anything is opened: a FIFO or a device is
// refused without opening it at all.
PrivateFileProblem JudgeStatus(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return PrivateFileProblem::SymbolicLink;
  if (!S_ISREG(status.st_mode)) return PrivateFileProblem::NotRegular;
  if (status.st_uid != ::geteuid()) return PrivateFileProblem::NotYours;
  if ((status.st_mode & OthersMayTouch) != 0) return PrivateFileProblem::OpenToOthers;
  return PrivateFileProblem::None;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

PrivateFileRead Config_ReadPrivateFile(const std::string& path, size_t limit) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    return Refused(errno == ENOENT ? PrivateFileProblem::Missing : PrivateFileProblem::Unreadable,
                   errno);
  }
  if (PrivateFileProblem problem = JudgeStatus(named); problem != PrivateFileProblem::None) {
    return Refused(problem);
  }

  // The name may have been replaced since: O_NONBLOCK keeps a FIFO put there
  // from holding the open, O_NOFOLLOW refuses a link, and the opened file is
  // judged again.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    if (errno == ENOENT) return Refused(PrivateFileProblem::Missing, errno);
    if (errno == ELOOP) return Refused(PrivateFileProblem::SymbolicLink, errno);
    if (errno == ENXIO) return Refused(PrivateFileProblem::NotRegular, errno);
    return Refused(PrivateFileProblem::Unreadable, errno);
  }
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return Refused(PrivateFileProblem::Unreadable, errno);
  if (PrivateFileProblem problem = JudgeStatus(opened); problem != PrivateFileProblem::None) {
    return Refused(problem);
  }
  if (static_cast<unsigned long long>(opened.st_size) > limit) {
    return Refused(PrivateFileProblem::TooLarge);
  }

  // One byte more than the limit tells a file that grew since fstat.
  PrivateFileRead read;
  read.contents.resize(limit + 1);
  size_t filled = 0;
  while (filled < read.contents.size()) {
    const ssize_t got = ::read(file.get(), read.contents.data() + filled, read.contents.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Refused(PrivateFileProblem::Unreadable, errno);
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (filled > limit) return Refused(PrivateFileProblem::TooLarge);
  read.contents.resize(filled);
  read.contents.shrink_to_fit();
  return read;
}

bool Config_CreatePrivateFolders(const std::string& path, std::string& failed, int& systemError) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::filesystem::path walked;
  for (const auto& part : parent) {
    walked /= part;
    if (::mkdir(walked.c_str(), 0700) == 0) {
      // The umask may have taken bits from a new folder; it is the user's alone.
      if (::chmod(walked.c_str(), 0700) != 0) {
        failed = walked.string();
        systemError = errno;
        return false;
      }
      continue;
    }
    const int error = errno;
    struct stat status {};
    if (error == EEXIST && ::stat(walked.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    failed = walked.string();
    systemError = error == EEXIST ? ENOTDIR : error;
    return false;
  }
  return true;
}

PrivateFileWrite Config_WritePrivateFile(const std::string& path, std::string_view contents) {
  PrivateFileWrite outcome;
  if (!Config_CreatePrivateFolders(path, outcome.where, outcome.systemError)) {
    outcome.problem = PrivateWriteProblem::NoFolder;
    return outcome;
  }
  const std::string folder = FolderOf(path);
  std::string temporary =
      folder + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
  const auto fail = [&](const std::string& where) {
    outcome.problem = PrivateWriteProblem::Unwritable;
    outcome.systemError = errno;
    outcome.where = where;
    return outcome;
  };

  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) return fail(folder);
  bool written = ::fchmod(file.get(), 0600) == 0 && WriteAll(file.get(), contents) &&
                 ::fsync(file.get()) == 0;
  written = file.Close() == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return fail(path);
  }
  // The rename itself reaches the disk with the folder's entry.
  Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return outcome;
}
