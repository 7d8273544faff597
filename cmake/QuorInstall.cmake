# What `make install` puts where, and the Debian package CPack builds from it.
#   <prefix>/bin/quor, quor-cli
#   <prefix>/lib/quor/              quor-recognizer.so, quor-heif.so (loaded when needed),
#                                   quor-cli-full (quor-cli's picture commands, run by quor-cli)
#   <prefix>/share/quor/            FieldGuide.pdf, its FieldGuide.examples.json and Quor.svg
#                                   (found from the program's folder)
#   <prefix>/share/applications/    quor.desktop
#   <prefix>/share/metainfo/        app.quor.Quor.metainfo.xml
#   <prefix>/share/icons/hicolor/   scalable and PNG application icons
#   <prefix>/share/man/man1/        quor-cli.1.gz
include(GNUInstallDirs)

# `make install` and `make package` build first themselves; the package step must not rebuild
# (or re-check) the whole tree, which the package test would otherwise do on every run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(QUOR_WEBSITE "https://quor.example.org" CACHE STRING
  "Public address of the project; the software centre's homepage and screenshot links")

install(TARGETS quor quor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules loaded on demand (text recognition, HEIF pictures): the programs look in
# ../lib/quor from their own folder, so this is "lib", never a multiarch library folder.
install(TARGETS quor_recognizer quor_heif LIBRARY DESTINATION lib/quor)
# quor-cli starts the full program from the same place (cli/full_program.h).
install(TARGETS quor-cli-full RUNTIME DESTINATION lib/quor)
install(FILES ${QUOR_RESOURCES_DIR}/FieldGuide.pdf ${QUOR_RESOURCES_DIR}/FieldGuide.examples.json
  ${QUOR_RESOURCES_DIR}/Quor.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quor)
install(FILES ${QUOR_RESOURCES_DIR}/desktop/quor.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${QUOR_RESOURCES_DIR}/desktop/app.quor.Quor.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/desktop/app.quor.Quor.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/app.quor.Quor.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${QUOR_RESOURCES_DIR}/Quor.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME quor.svg)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages are installed compressed, as Debian's man expects them.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/desktop/quor-cli.1.gz
  COMMAND gzip -9 -n -c ${QUOR_RESOURCES_DIR}/desktop/quor-cli.1 > ${CMAKE_BINARY_DIR}/desktop/quor-cli.1.gz
  DEPENDS ${QUOR_RESOURCES_DIR}/desktop/quor-cli.1
  COMMENT "Compressing the manual page of quor-cli")
add_custom_target(quor_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/desktop/quor-cli.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/desktop/quor-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: quor_<version>_<arch>.deb. Library dependencies are read off the
# binaries by dpkg-shlibdeps; what they load at run time by name (the Wayland and X11
# platform plugins, Qt's own Chinese texts, the CJK fonts the pages and the window draw with,
# the recognition data) is named here.
find_program(QUOR_DPKG dpkg)
if(QUOR_DPKG)
  execute_process(COMMAND ${QUOR_DPKG} --print-architecture
    OUTPUT_VARIABLE quor_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  set(quor_deb_arch amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PDF reader for annotating, organising, filling in and signing")
set(CPACK_PACKAGE_DESCRIPTION "Quor reads, annotates, organises, fills in and signs PDF documents in one window and exports verified copies without changing the original. Its interface is in Simplified Chinese. Includes quor-cli for the same work on the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME quor_${PROJECT_VERSION}_${quor_deb_arch}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${quor_deb_arch})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quor developers <quor@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUOR_WEBSITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-wayland, qt6-translations-l10n, fonts-noto-cjk, tesseract-ocr-chi-sim, tesseract-ocr-eng")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ibus")
include(CPack)
