// Writes the fuzzer's starting corpus into the folder named on the command line:
// one small file for each layout the reader accepts.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/BmpBuilder.h"

int main(int argc, char** argv) {
  using parqueta::test::BmpLayout;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // A folder that already exists is accepted; a folder that cannot be made throws and ends the
  // program.
  std::filesystem::create_directories(folder);
  // Fields left out keep BmpLayout's defaults: 24 bits, bottom-up, a 40-byte header and no gap.
  // Widths 1, 3 and 5 at 24 bits take 3, 9 and 15 bytes a row, padded to 4, 12 and 16; the other
  // rows need no padding.
  const BmpLayout layouts[] = {
      {.width = 1, .height = 1},
      {.width = 3, .height = 2},
      {.width = 5, .height = 3, .topDown = true},
      {.width = 2, .height = 2, .bitsPerPixel = 32},
      {.width = 3, .height = 2, .topDown = true, .bitsPerPixel = 32, .headerSize = 124},
      {.width = 4, .height = 2, .headerSize = 108, .gap = 8},
  };
  int index = 0;
  for (const BmpLayout& layout : layouts) {
    const auto bytes = parqueta::test::BuildBmp(layout);
    // Names follow the order of layouts, so another run overwrites the same files.
    const auto path = folder / ("seed-" + std::to_string(index++) + ".bmp");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
