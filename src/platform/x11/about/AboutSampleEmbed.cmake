# Writes a C++ source file that defines parqueta::x11::AboutSampleBmp() over the
# bytes of a file, so the program carries its picture with no file to install.
# Usage: cmake -DINPUT=picture.bmp -DOUTPUT=AboutSampleData.cpp -P AboutSampleEmbed.cmake
file(READ "${INPUT}" hex HEX)
get_filename_component(inputName "${INPUT}" NAME)
string(LENGTH "${hex}" hexLength)
if(hexLength EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line keeps the file readable and the compiler's lines short.
string(REPEAT "[0-9a-f]" 32 lineOfHex)
string(REGEX REPLACE "(${lineOfHex})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.new"
  "// Generated from ${inputName} by AboutSampleEmbed.cmake; do not edit.\n"
  "#include \"platform/x11/about/AboutSample.h\"\n\n"
  "namespace parqueta::x11 {\n\n"
  "namespace {\n"
  "constexpr std::uint8_t kAboutSampleBytes[] = {\n${bytes}};\n"
  "}  // namespace\n\n"
  "std::span<const std::uint8_t> AboutSampleBmp() { return kAboutSampleBytes; }\n\n"
  "}  // namespace parqueta::x11\n")
# Rewritten only when it changed, so an unchanged picture compiles nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
