# The text-mode character set comes from a freely licensed console font of a Debian package
# (console-setup-linux, Terminus), converted into a C++ table at build time.
# The second font only fills in what the first lacks (the half and quarter blocks).
set(BEVEL_CONSOLE_FONTS /usr/share/consolefonts/Uni2-Terminus16.psf.gz
    /usr/share/consolefonts/CyrKoi-Terminus16.psf.gz
    CACHE STRING "PSF console fonts (8 x 16) for the emulated text output, first one first")
foreach(font ${BEVEL_CONSOLE_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "Console font ${font} not found: install console-setup-linux")
  endif()
endforeach()
find_package(ZLIB REQUIRED)
add_executable(psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)
# The generator runs on the build machine; keep sanitizers and fuzzing flags off it.
set_target_properties(psf_to_cpp PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
set(CONSOLE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/console_font_data.cpp)
add_custom_command(
  OUTPUT ${CONSOLE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_to_cpp ${BEVEL_CONSOLE_FONTS} ${CONSOLE_FONT_CPP}
  DEPENDS psf_to_cpp ${BEVEL_CONSOLE_FONTS}
  COMMENT "Converting the console fonts")
