// Replacing a file as `cp` or a shell's `>` would, but whole: a symbolic
// link is written through to the file it names (the link stays a link),
// only a regular file is ever replaced, a read-only one is refused, and the
// new contents take the old file's place in one step (files/whole_file.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Where a write that replaces `path` lands: `path` itself or the end of its
// chain of links, in `target`, and the permission bits of the file there in
// `mode`, or 0 when there is none yet. Refused, false with one phrase in
// `why`, when the target is a folder, a device, a pipe or a socket; when a
// link names nothing ("it is a link to \"X\", which does not exist"; `cp`
// will not write through such a link either); when links loop; or when the
// file is read-only ("Permission denied"), even for root, who could write
// it: a file that nobody may write is one to keep.
bool ReplaceTarget(const std::string& path, std::string* target, mode_t* mode, std::string* why);

// Puts `size` bytes at `data` in place of `path`'s target (ReplaceTarget),
// flushed to the disk: an existing file keeps its permission bits, a new
// one gets 0666 less the umask. False with one phrase in `why`, the old
// file untouched and nothing left behind.
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* why);

// The file a symbolic link names: its text, a relative one counted from the
// link's own folder. `target` may be `link` itself. False with errno set
// when `link` is no link or cannot be read.
bool LinkTarget(const std::string& link, std::string* target);
