#pragma once
// The one writer of whole files a user names (exports, backups, pictures).
//
// The bytes go to a temporary file in the target's folder, are synced, and
// the temporary file is then renamed over the target: a failed write leaves
// the old file as it was and no half-written one. A target that exists and is
// not a regular file (a folder, a pipe, a device) is refused and left alone;
// a symbolic link stays a link and the file it names is replaced. A replaced
// file keeps its permissions; a new one gets the usual ones (umask).

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::files {

// Why the file could not be written, in Chinese ("不是普通文件（是管道）",
// or the system's reason); nothing when it was.
std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes);

} // namespace quorvane::files
