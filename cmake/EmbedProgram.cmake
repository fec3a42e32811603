# Writes OUTPUT, a C++ source whose function FUNCTION (in namespace bevel::dos) gives the bytes of
# the file INPUT, a DOS program assembled at build time.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=Name -DSOURCE=what.asm -P EmbedProgram.cmake
file(READ ${INPUT} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
set(list "")
set(at 0)
while(at LESS digits)
  string(SUBSTRING "${bytes}" ${at} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " line "${line}")
  string(STRIP "${line}" line)
  string(APPEND list "\n      ${line}")
  math(EXPR at "${at} + 32")
endwhile()
file(WRITE ${OUTPUT}.new
"// Made at build time by nasm from ${SOURCE}; not to be edited.
#include <string_view>

namespace bevel::dos {

std::string_view ${FUNCTION}() {
  static constexpr char kBytes[${size}] = {${list}};
  return {kBytes, sizeof kBytes};
}

}  // namespace bevel::dos
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
