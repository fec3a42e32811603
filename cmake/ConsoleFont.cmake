# The text-mode character set comes from a freely licensed console font of a Debian package
# (console-setup-linux, Terminus), converted into a C++ table at build time.
set(BEVEL_CONSOLE_FONT /usr/share/consolefonts/Uni2-Terminus16.psf.gz
    CACHE FILEPATH "PSF console font (8 x 16) for the emulated text output")
if(NOT EXISTS ${BEVEL_CONSOLE_FONT})
  message(FATAL_ERROR "Console font ${BEVEL_CONSOLE_FONT} not found: install console-setup-linux")
endif()
find_package(ZLIB REQUIRED)
add_executable(psf_to_cpp ${CMAKE_SOURCE_DIR}/tools/psf_to_cpp.cpp)
target_link_libraries(psf_to_cpp PRIVATE ZLIB::ZLIB)
# The generator runs on the build machine; keep sanitizers and fuzzing flags off it.
set_target_properties(psf_to_cpp PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS "")
set(CONSOLE_FONT_CPP ${CMAKE_BINARY_DIR}/generated/console_font_data.cpp)
add_custom_command(
  OUTPUT ${CONSOLE_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_to_cpp ${BEVEL_CONSOLE_FONT} ${CONSOLE_FONT_CPP}
  DEPENDS psf_to_cpp ${BEVEL_CONSOLE_FONT}
  COMMENT "Converting console font ${BEVEL_CONSOLE_FONT}")
