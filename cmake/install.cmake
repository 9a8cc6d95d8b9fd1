# The Linux install (make install, make deb): the program in lib/tintabel3, beside it the
# launcher games/tintabel3 (where Debian keeps games, on the users' PATH) that starts it in
# the child's own folder, and the page maker games/tintabel3-page (src/tools/page_maker);
# the pages and the tune under share/tintabel3, a desktop entry, the metainfo software
# centres read and the icon in the hicolor theme.
include(GNUInstallDirs)

# The icon at the sizes the desktop asks for, from the same drawing as the Windows icon.
find_program(TB_RSVG rsvg-convert REQUIRED)
set(TB_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/art/icon.svg)
set(TB_ICON_PNGS)
foreach(size 48 128 256)
  set(png ${TB_GEN}/icons/hicolor/${size}x${size}/tintabel3.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TB_GEN}/icons/hicolor/${size}x${size}
    COMMAND ${TB_RSVG} -w ${size} -h ${size} -o ${png} ${TB_ICON_SVG}
    DEPENDS ${TB_ICON_SVG}
    COMMENT "Drawing the ${size} pixel desktop icon"
    VERBATIM)
  list(APPEND TB_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tb_desktop_icons DEPENDS ${TB_ICON_PNGS})
add_dependencies(tintabel3 tb_desktop_icons)

install(TARGETS tintabel3 RUNTIME DESTINATION lib/tintabel3)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/resources/linux/tintabel3 DESTINATION games)
# And a link to it where root's PATH looks too (it has no games folder).
file(CREATE_LINK ../games/tintabel3 ${CMAKE_BINARY_DIR}/bin-tintabel3 SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/bin-tintabel3 DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tintabel3)
# Lintian is told why the games package has that one link in /usr/bin.
install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tintabel3)
install(DIRECTORY ${TB_GEN}/pages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tintabel3
        FILES_MATCHING PATTERN "*.TB3")
install(DIRECTORY ${TB_GEN}/music/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tintabel3 OPTIONAL
        FILES_MATCHING PATTERN "*.mid")
# Every tune a release shipped, so the launcher can tell an unchanged old one in a child's
# folder from one somebody changed. A new tune adds its line; the old lines stay.
install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/shipped-tunes.sha256
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tintabel3)
# The desktop entry starts the launcher by its full path: root's PATH has no games folder.
set(TB_DESKTOP_SOURCE ${CMAKE_SOURCE_DIR}/resources/linux/tintabel3.desktop)
install(CODE "
  file(READ \"${TB_DESKTOP_SOURCE}\" entry)
  string(REPLACE \"Exec=tintabel3\" \"Exec=\${CMAKE_INSTALL_PREFIX}/games/tintabel3\" entry \"\${entry}\")
  set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  file(MAKE_DIRECTORY \"\${folder}\")
  file(WRITE \"\${folder}/tintabel3.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${folder}/tintabel3.desktop\")")
# What software centres list: the metainfo file, named after its component id.
install(FILES ${CMAKE_SOURCE_DIR}/resources/linux/tintabel3.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME invalid.tintabel3.Tintabel3.metainfo.xml)
install(FILES ${TB_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME tintabel3.svg)

# The manual page and the Debian changelog go compressed, as Debian keeps them; the
# machine-readable copyright file covers the art, sounds, tune and the embedded font.
find_program(TB_GZIP gzip REQUIRED)
set(TB_MAN_GZ ${TB_GEN}/doc/tintabel3.6.gz)
set(TB_CHANGELOG_GZ ${TB_GEN}/doc/changelog.gz)
set(TB_PAGE_MAN_GZ ${TB_GEN}/doc/tintabel3-page.1.gz)
foreach(pair "tintabel3.6|${TB_MAN_GZ}" "changelog|${TB_CHANGELOG_GZ}"
        "tintabel3-page.1|${TB_PAGE_MAN_GZ}")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TB_GEN}/doc
    COMMAND sh -c "${TB_GZIP} -9n -c '${CMAKE_SOURCE_DIR}/resources/linux/${source}' > '${gz}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/linux/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endforeach()
add_custom_target(tb_docs DEPENDS ${TB_MAN_GZ} ${TB_CHANGELOG_GZ} ${TB_PAGE_MAN_GZ})
add_dependencies(tintabel3 tb_docs)
install(FILES ${TB_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TB_PAGE_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TB_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/resources/linux/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tintabel3)

# make deb: one package a parent installs with apt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintabel3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tintabel 3 developers <tintabel3@tintabel3.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colouring program for young children")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen colouring program for young children: pick one of 224\ncolours, click into a line-art picture and watch the region fill, with\nsound. The six pages are kept in the child's own folder between runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed into the package's tree through DESTDIR, so that the prefix the desktop entry
# names is /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libfluidsynth3 is loaded with dlopen, so the library scan does not find it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-comic-neue, libfluidsynth3")
# CUPS, cairo, fontconfig and FreeType are opened at run time (core/lazy_library.h), where
# dpkg-shlibdeps does not look: the packages that hold them are named here, each once, and
# not at all when the page maker links the library (then dpkg-shlibdeps names it, with its
# version).
get_property(TB_LINKED GLOBAL PROPERTY TB_PAGE_MAKER_LIBRARIES)
set(TB_LINKED_REAL)
foreach(lib ${TB_LINKED})
  get_filename_component(real ${lib} REALPATH)
  list(APPEND TB_LINKED_REAL ${real})
endforeach()
set(TB_LAZY_OWNERS)
foreach(lib ${CUPS_LIBRARY} ${CAIRO_LINK_LIBRARIES} ${FONTCONFIG_LINK_LIBRARIES}
            ${FREETYPE_LINK_LIBRARIES})
  get_filename_component(real ${lib} REALPATH)
  if(real IN_LIST TB_LINKED_REAL)
    continue()
  endif()
  execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "[:,].*" "" owner "${owner}")
  if(owner AND NOT owner IN_LIST TB_LAZY_OWNERS)
    list(APPEND TB_LAZY_OWNERS ${owner})
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${owner}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fluid-soundfont-gm, cups-bsd")
include(CPack)
