#pragma once
// Files that hold a user's secrets and settings (the official account, the
// sources file): read only when they are the user's own regular file that
// nobody else may read or change, and never more than a small limit; written
// whole or not at all, readable by the user alone.
//
// Reading opens without blocking and without following a symbolic link at
// the file's own name, then looks at what it opened: a FIFO or a device at
// the path can neither hold the program up nor feed it without end.

#include <cstddef>
#include <string>
#include <string_view>

// More than any settings file needs; a larger file is refused, not cut.
inline constexpr size_t PrivateFileLimit = size_t{64} << 10;

enum class PrivateFileProblem {
  None,
  Missing,       // nothing at the path
  SymbolicLink,  // the name is a symbolic link
  NotRegular,    // a folder, a FIFO, a socket or a device
  NotYours,      // owned by another user
  OpenToOthers,  // group or others may read or write it
  TooLarge,      // more than the limit
  Unreadable,    // any other failure; systemError says which
};

struct PrivateFileRead {
  PrivateFileProblem problem = PrivateFileProblem::None;
  int systemError = 0;  // errno, where the system said why
  std::string contents;
};

PrivateFileRead Config_ReadPrivateFile(const std::string& path, size_t limit = PrivateFileLimit);

enum class PrivateWriteProblem {
  None,
  NoFolder,    // its folder could not be made
  Unwritable,  // the file could not be written, flushed or put in place
};

struct PrivateFileWrite {
  PrivateWriteProblem problem = PrivateWriteProblem::None;
  int systemError = 0;
  std::string where;  // the folder or file that failed
};

// Writes a new file beside the old one (mode 0600), flushes it to the disk
// and renames it over the path, so a reader sees the old file or the new one
// and a crash leaves one of them. Missing folders above it are made first.
PrivateFileWrite Config_WritePrivateFile(const std::string& path, std::string_view contents);

// Makes each missing folder above `path` with mode 0700, as the base folders
// of user files are. Folders that are there are left as they are. False
// with `failed` and `systemError` set when one cannot be made.
bool Config_CreatePrivateFolders(const std::string& path, std::string& failed, int& systemError);
