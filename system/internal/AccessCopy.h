#pragma once

#include <string>

// Gives the file open as `to` the POSIX ACL and the extended attributes of the file open as
// `from`, as GNU tools copy them; `to` must already carry from's owner and mode bits, which
// stay alone where the file system keeps no ACL or attributes. Returns 0, or the errno of
// the first copy that failed for another reason than lack of support.
int CopyAccessAndAttributes(const std::string &fromPath, int from, const std::string &toPath, int to);
