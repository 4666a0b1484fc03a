// A file that appears whole or not at all. It is written under a temporary
// name in the folder of its final place (so that the rename never crosses a
// file system) and renamed into place only once complete; on any failure the
// temporary is removed. Readers never see half a file, and a write that
// fails part-way (a full disk, a file-size limit, an I/O error) leaves
// nothing behind.
//
// A file-size limit (ulimit -f) ends a process with SIGXFSZ at the first
// write past it unless the process ignores that signal; a program that wants
// such a write to fail as a write, with EFBIG, ignores SIGXFSZ at its start.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

struct WholeFile {
  FILE* stream = nullptr;  // write the contents here, then WholeFileClose
  std::string temporary;   // the file's name until it is put in place
};

// Makes the temporary beside `path`: ".NAME.XXXXXX" in path's folder (hidden;
// NAME shortened when the whole would be too long a name), new, with the
// permission bits `mode` less the umask. False with errno set.
bool WholeFileBegin(WholeFile* file, const std::string& path, mode_t mode);

// Flushes and closes the stream; with `durable`, the contents reach the disk
// first (fsync), so that a crash after the rename cannot leave an empty file.
// False with errno set (EFBIG past a file-size limit, ENOSPC, EIO, ...); the
// temporary is then removed. A write to the stream that already failed is
// told by its own errno at the time; here it only shows as EIO.
bool WholeFileClose(WholeFile* file, bool durable);

// Gives the closed temporary its final name `path`. With `replace` whatever
// file has that name is replaced in one step. Without it an existing name is
// never touched: false with errno EEXIST and the temporary kept, so that the
// caller can try another name. On other failures false with errno set and
// the temporary removed.
bool WholeFilePlace(WholeFile* file, const std::string& path, bool replace);

// Closes the stream if it is open and removes the temporary: the end of a
// file that is given up. errno is kept.
void WholeFileAbandon(WholeFile* file);
