#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace parqueta {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Closes the file when it goes; call CloseFile() instead where a failed close matters.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen for a path; on Windows it goes through the wide API so that any
// file name works. Sets errno on failure like std::fopen.
UniqueFile OpenFile(const std::filesystem::path& path, const char* mode);

// A new file opened for writing bytes; fails with errno EEXIST when the name is taken.
UniqueFile CreateNewFile(const std::filesystem::path& path);

// Hands the buffered data to the system and waits until the disk has it, so a
// power cut after this keeps the bytes; errno says why not.
bool FlushToDisk(std::FILE* file);

// Closes the file and tells whether the data reached the system; errno says why not.
bool CloseFile(UniqueFile file);

// The system's words for an errno value.
std::string ErrnoMessage(int error);

// A path or an argument as it appears in messages.
std::string Quoted(std::string_view text);
std::string QuotedPath(const std::filesystem::path& path);

}  // namespace parqueta
