# The text-mode character set comes from freely licensed fonts of Debian packages, converted into
# a C++ table at build time. The VGA fonts of console-setup-linux come first, so that code page
# 437 and the box-drawing and block characters look as the VGA draws them: FullGreek has all of
# code page 437 but four accented letters (and the two triangles under other names), with the
# double box lines, which Uni2 folds into single ones; FullCyrSlav, Uni2, Uni1, Lat2 and Lat7 add
# more Latin and Cyrillic letters. GNU Unifont fills in everything else of the Basic
# Multilingual Plane (unifont.hex, package unifont), with 16 x 16 glyphs for wide characters, and
# its OpenType font of the planes above (package fonts-unifont, drawn at 16 pixels with
# FreeType) the emoji and the other characters beyond. Each font only adds what those before it
# lack.
set(BEVEL_VGA_FONTS
    /usr/share/consolefonts/FullGreek-VGA16.psf.gz /usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz
    /usr/share/consolefonts/Uni2-VGA16.psf.gz /usr/share/consolefonts/Uni1-VGA16.psf.gz
    /usr/share/consolefonts/Lat2-VGA16.psf.gz /usr/share/consolefonts/Lat7-VGA16.psf.gz
    CACHE STRING "PSF console fonts (8 x 16) for the emulated text screen, first one first")
set(BEVEL_FALLBACK_FONT /usr/share/unifont/unifont.hex
    CACHE FILEPATH "GNU Unifont .hex file for the characters the console fonts lack")
set(BEVEL_UPPER_FONT /usr/share/fonts/opentype/unifont/unifont_upper.otf
    CACHE FILEPATH "GNU Unifont's OpenType font of the planes above the first")
# The VGA fonts name the triangles of code page 437 (10h, 11h) by their other code points.
set(BEVEL_FONT_ALIASES 25BA=25B6 25C4=25C0)
foreach(font ${BEVEL_VGA_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Console font ${font} not found: install console-setup-linux")
  endif()
endforeach()
if(NOT EXISTS ${BEVEL_FALLBACK_FONT})
  message(FATAL_ERROR "Font ${BEVEL_FALLBACK_FONT} not found: install unifont")
endif()
if(NOT EXISTS ${BEVEL_UPPER_FONT})
  message(FATAL_ERROR "Font ${BEVEL_UPPER_FONT} not found: install fonts-unifont")
endif()
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
add_executable(psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB Freetype::Freetype)
# The generator runs on the build machine; keep sanitizers and fuzzing flags off it.
set_target_properties(psf_to_cpp PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
set(CONSOLE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/console_font_data.cpp)
set(alias_arguments)
foreach(alias ${BEVEL_FONT_ALIASES})
  list(APPEND alias_arguments --alias ${alias})
endforeach()
add_custom_command(
  OUTPUT ${CONSOLE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_to_cpp ${alias_arguments} ${BEVEL_VGA_FONTS} ${BEVEL_FALLBACK_FONT}
          ${BEVEL_UPPER_FONT} ${CONSOLE_FONT_CPP}
  DEPENDS psf_to_cpp ${BEVEL_VGA_FONTS} ${BEVEL_FALLBACK_FONT} ${BEVEL_UPPER_FONT}
  COMMENT "Converting the console fonts")
# The glyph rows are one long string literal.
set_source_files_properties(${CONSOLE_FONT_CPP} PROPERTIES COMPILE_OPTIONS -Wno-overlength-strings)
