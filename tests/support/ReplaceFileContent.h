#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Replaces a file's content through SafeFileWriter, the whole new content at once: the
// concatenated chunks.
void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks);
