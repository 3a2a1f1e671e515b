# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it.
#   bin/longshot                                   the game
#   share/longshot/                                its assets (scenes, resources, fonts)
#   share/applications, share/metainfo             the desktop entry and its AppStream data
#   share/icons/hicolor/NxN/apps                   the icon, drawn by scripts/make-icons
#   share/man/man6/longshot.6                      the manual page, made from --help
install(TARGETS longshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/longshot)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES data/com.example.Longshot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/com.example.Longshot.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page is the program's own --help and --version, so it never tells another story.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_page "${CMAKE_BINARY_DIR}/longshot.6")
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${HELP2MAN} --no-info --section=6 --name "kick a ball down an endless field"
      --version-string=${PROJECT_VERSION} --output=${man_page} $<TARGET_FILE:longshot>
    DEPENDS longshot
    COMMENT "Writing the manual page longshot.6")
  add_custom_target(longshot_man ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: the manual page is not made (scripts/bootstrap installs it)")
endif()

# `cpack` in the build folder: a .deb whose dependencies dpkg-shlibdeps reads off the program's
# libraries, plus what is loaded at run time, so that no library link shows it: the GL drivers,
# SDL2, SDL_ttf and libepoxy (opened when the window is, see src/platform/app/WindowLibraries.cpp),
# SDL_image and SDL_mixer; and the font the texts fall back to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME longshot)
set(CPACK_PACKAGE_VENDOR "The Longshot developers")
set(CPACK_PACKAGE_CONTACT "The Longshot developers <developers@longshot.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D football game: kick a ball down an endless field")
set(CPACK_PACKAGE_DESCRIPTION
  "A kicker stands at the start of an endless field. Time the kick, steer the ball past trees, birds and ponds, and curl penalty shots into the goal. Plays with the mouse, the keyboard or a gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libgl1-mesa-dri | libgl1, libegl1, libsdl2-2.0-0 (>= 2.0.14), libsdl2-ttf-2.0-0 (>= 2.0.15), libepoxy0, libsdl2-image-2.0-0, libsdl2-mixer-2.0-0, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
include(CPack)
