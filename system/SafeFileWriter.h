#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces the whole content of the file at path with the concatenated chunks, so that the
// file holds either its previous content or all of the new one, never a part.
//
// The target is opened for writing and locked exclusively first: when that fails, nothing
// is written and "Cannot create file ..." is thrown. The new content then goes to a
// temporary file beside the target (a symbolic link is followed to its end, and stays a
// link) with the target's owner and permission bits; it is flushed to disk and renamed over
// the target. Where no such file can be made (a folder that admits no new file, a file with
// other hard links, an owner we cannot give away), the space is reserved in the target
// before it is overwritten in place. Any failure to write throws "Stream write error" and
// leaves no temporary file behind.
void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks);
