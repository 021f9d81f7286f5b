#pragma once

// Runs the built parqueta-render as a person would, in a temporary folder: the
// fixture of its command-line tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "../support/TempFolder.h"

namespace parqueta::test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What one run of parqueta-render did.
struct RenderRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class RenderCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "drives parqueta-render through a POSIX shell: sh quoting and wait statuses";
#endif
  }

  // "{dir}" in an argument stands for the work folder.
  // shellFirst: a shell command run before it in the same shell, such as a ulimit.
  RenderRun Render(const std::vector<std::string>& arguments, const std::string& shellFirst = {}) {
    std::string command = shellFirst.empty() ? std::string() : shellFirst + "; ";
    command += ShellQuoted(PARQUETA_RENDER_BIN);
    for (std::string argument : arguments) {
      if (const auto at = argument.find("{dir}"); at != std::string::npos) {
        argument.replace(at, 5, work_.Path().string());
      }
      command.append(" ").append(ShellQuoted(argument));
    }
    command.append(" >").append(ShellQuoted((logs_ / "out").string()));
    command.append(" 2>").append(ShellQuoted((logs_ / "err").string()));
    const int status = std::system(command.c_str());
    RenderRun run;
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = ReadText(logs_ / "out");
    run.err = ReadText(logs_ / "err");
    return run;
  }

  fs::path File(const std::string& name) const { return work_ / name; }

  TempFolder work_;
  TempFolder logs_;
};

}  // namespace parqueta::test
