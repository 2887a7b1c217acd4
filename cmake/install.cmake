# What `make install` (cmake --install) puts where, under PREFIX (/usr/local by default)
# and DESTDIR: the door and its tools in bin/, the man pages, the demo board and the
# samples in share/trivarch/, the guides in share/doc/trivarch/. Nothing needs root to
# run: the door runs as the board's own user.
install(TARGETS trivarch trivarch-qbank trivarch-roster trivarch-config
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES man/trivarch.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES man/trivarch-config.1 man/trivarch-qbank.1 man/trivarch-roster.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(trivarch_share ${CMAKE_INSTALL_DATADIR}/trivarch)
# The demo board in source form (demo/run belongs to the source tree and stays there).
install(FILES demo/README.md demo/trivarch.cfg demo/questions.csv demo/players.csv
              demo/trva.hlp demo/TRM.DAT demo/TRMg.DAT demo/TRF.DAT demo/TRFg.DAT
        DESTINATION ${trivarch_share}/demo)
install(FILES share/samples/DOOR.SYS share/samples/DOOR32.SYS
        DESTINATION ${trivarch_share}/samples)
install(FILES share/logrotate/trivarch DESTINATION ${trivarch_share}/logrotate)
# The schema of the web directory's standings.json.
install(FILES share/web/standings.schema.json DESTINATION ${trivarch_share})
install(PROGRAMS share/telnet/trivarch-telnet DESTINATION ${trivarch_share}/telnet)
install(FILES share/telnet/trivarch-telnet.socket share/telnet/trivarch-telnet@.service
        DESTINATION ${trivarch_share}/telnet)

install(FILES README.md docs/troubleshooting.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/boards DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB (make deb) builds a Debian package of the same files.
set(CPACK_PACKAGE_NAME trivarch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Trivarch, a trivia-challenge door game for BBS")
set(CPACK_PACKAGE_CONTACT "Trivarch maintainers <sysop@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
