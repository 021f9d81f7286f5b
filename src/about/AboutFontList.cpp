#include "AboutFontList.h"

namespace parqueta {

namespace {

constexpr const char* kSansFaces[] = {"MS Sans Serif", "Microsoft Sans Serif", "sans-serif"};
constexpr const char* kSerifFaces[] = {"Times New Roman", "serif"};
// Comic Sans MS's own alias is the generic script family, whose faces lean
// far past their advance: the box's labels are sized to the ink for them.
constexpr const char* kCasualFaces[] = {"Comic Sans MS", "cursive"};

}  // namespace

AboutFontDescription DescribeFont(AboutFont font) {
  switch (font) {
    case AboutFont::Heading:
      return {kSerifFaces, 24, true, false};
    case AboutFont::Credit:
      return {kCasualFaces, 21, true, false};
    case AboutFont::Contact:
      return {kSansFaces, 13, false, false};
    case AboutFont::Link:
      return {kSansFaces, 13, false, true};
    case AboutFont::Default:
      break;
  }
  return {kSansFaces, 11, false, false};
}

}  // namespace parqueta
