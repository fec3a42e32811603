# What `cmake --install` and `cpack -G DEB` put where. The build folder holds the same share/
# layout beside the executables, so a built bevel finds its data just as an installed one does.
include(GNUInstallDirs)

# The default desktop: the settings, the pictures, the icon list, the Programs menu and the
# desktop's own little programs (installed runnable); nothing else in assets/.
file(GLOB BEVEL_DESKTOP_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.ico)
set(BEVEL_DESKTOP_FILES ${CMAKE_SOURCE_DIR}/assets/OS.INI ${CMAKE_SOURCE_DIR}/assets/Desk.ini
    ${CMAKE_SOURCE_DIR}/assets/Programs.ini ${BEVEL_DESKTOP_PICTURES})
set(BEVEL_DESKTOP_PROGRAMS ${CMAKE_SOURCE_DIR}/assets/guess.sh)
set(BEVEL_ICON_SIZES 32 64 128)

# How bevel finds the data folder from its own: DATADIR seen from BINDIR.
file(RELATIVE_PATH BEVEL_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR})
target_compile_definitions(bevel_frontend PRIVATE BEVEL_DATA_FROM_BIN="${BEVEL_DATA_FROM_BIN}")

set(staged_share ${CMAKE_BINARY_DIR}/share)
set(staged_files)
foreach(file ${BEVEL_DESKTOP_FILES} ${BEVEL_DESKTOP_PROGRAMS})
  get_filename_component(name ${file} NAME)
  set(staged ${staged_share}/bevel/desktop/${name})
  add_custom_command(OUTPUT ${staged} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${staged}
                     DEPENDS ${file} VERBATIM)
  list(APPEND staged_files ${staged})
endforeach()
foreach(size ${BEVEL_ICON_SIZES})
  set(file ${CMAKE_SOURCE_DIR}/data/icons/bevel-${size}.png)
  set(staged ${staged_share}/icons/hicolor/${size}x${size}/apps/bevel.png)
  add_custom_command(OUTPUT ${staged} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${staged}
                     DEPENDS ${file} VERBATIM)
  list(APPEND staged_files ${staged})
endforeach()
add_custom_target(bevel_data ALL DEPENDS ${staged_files})
add_dependencies(bevel bevel_data)

install(TARGETS bevel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Programs that come with bevel stand beside it, where its command lines find them.
foreach(program bevel-saver bevel-command)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The window's module, loaded by bevel only when it opens a window, and its helper.
if(TARGET bevel_window)
  install(TARGETS bevel_window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/bevel)
endif()
if(TARGET bevel-gl-renderer)
  install(TARGETS bevel-gl-renderer RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/bevel)
endif()
install(FILES ${BEVEL_DESKTOP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/bevel/desktop)
install(PROGRAMS ${BEVEL_DESKTOP_PROGRAMS} DESTINATION ${CMAKE_INSTALL_DATADIR}/bevel/desktop)
install(FILES ${CMAKE_SOURCE_DIR}/data/bevel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The AppStream metadata, for software centres, under the name of its id.
set(BEVEL_APPSTREAM_ID org.bevel_desktop.bevel)
install(FILES ${CMAKE_SOURCE_DIR}/data/bevel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME ${BEVEL_APPSTREAM_ID}.metainfo.xml)
foreach(size ${BEVEL_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/bevel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME bevel.png)
endforeach()
set(VERSION ${PROJECT_VERSION})
# Installed compressed, as Debian's policy asks; -n keeps the bytes the same from build to build.
set(compressed_docs)
foreach(page bevel bevel-command bevel-saver)
  configure_file(${CMAKE_SOURCE_DIR}/data/${page}.1 ${CMAKE_BINARY_DIR}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${page}.1.gz
                     COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/${page}.1
                     DEPENDS ${CMAKE_BINARY_DIR}/${page}.1 VERBATIM)
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The package's own documents, where Debian keeps them (share/doc/PACKAGE): the copyright of
# everything in it, the licences of what is embedded too, and the changelog.
set(BEVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/bevel)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/changelog > changelog.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(bevel_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${BEVEL_DOC_DIR})

# cpack -G DEB: the shared libraries it needs are found by dpkg-shlibdeps. The package's programs
# are stripped, those of the build folder (and of `cmake --install`) are left as built.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bevel)
set(CPACK_PACKAGE_VENDOR "The Bevel developers")
set(CPACK_PACKAGE_CONTACT "Bevel developers <bevel-devel@lists.bevel-desktop.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop shell in the style of an early-1990s DOS PC")
# One line of the control file each (at most 80 columns); cpack indents them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Bevel draws a 640 x 480, 16-colour desktop with a tiled background, a taskbar"
       "(Run, Programs, Control Panel, Shutdown and a clock), a Run dialog that starts"
       "programs, a screen saver, desktop icons and a context menu. It runs on an"
       "emulated PC of its own: a VGA screen and colour table, a mouse driver, a"
       "keyboard, DOS drives and a command interpreter on a pseudo-terminal, which"
       "runs DOS programs in DOSBox and host programs by their DOS names."
       ""
       "It runs in an SDL2 window, or headless, driven by a script, for tests and"
       "tools."
       ""
       "Bevel is under the GNU GPL, version 3 or later.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "dosbox, nano")
include(CPack)
