# What `make install` (cmake --install) puts where, under PREFIX (/usr/local by default)
# and DESTDIR: the door and its tools in bin/, the man pages, the demo board and the
# samples in share/trivarch/, the guides in share/doc/trivarch/. Nothing needs root to
# run: the door runs as the board's own user.
#
# The prefix is only known when installing (`cmake --install --prefix`, and make deb
# installs this same build under /usr), so what depends on it is decided then, by
# cmake/install_time.cmake: where the programs go, and the samples that name them.
set(trivarch_share ${CMAKE_INSTALL_DATADIR}/trivarch)
install(CODE "
  set(trivarch_source_dir \"${PROJECT_SOURCE_DIR}\")
  set(trivarch_bin_dir \"${CMAKE_INSTALL_BINDIR}\")
  set(trivarch_man_dir \"${CMAKE_INSTALL_MANDIR}\")
  set(trivarch_share_dir \"${trivarch_share}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_time.cmake\")
  trivarch_choose_program_dir()")

install(TARGETS trivarch trivarch-qbank trivarch-roster trivarch-config
        RUNTIME DESTINATION "\${trivarch_program_dir}")

# The demo board in source form (demo/run belongs to the source tree and stays there).
install(FILES demo/README.md demo/trivarch.cfg demo/questions.csv demo/players.csv
              demo/trva.hlp demo/TRM.DAT demo/TRMg.DAT demo/TRF.DAT demo/TRFg.DAT
        DESTINATION ${trivarch_share}/demo)
install(FILES share/samples/DOOR.SYS share/samples/DOOR32.SYS
        DESTINATION ${trivarch_share}/samples)
# The schema of the web directory's standings.json.
install(FILES share/web/standings.schema.json DESTINATION ${trivarch_share})
install(PROGRAMS share/telnet/trivarch-telnet DESTINATION ${trivarch_share}/telnet)

install(CODE "
  trivarch_install_man_pages(man6 man/trivarch.6)
  trivarch_install_man_pages(man1 man/trivarch-config.1 man/trivarch-qbank.1
                                  man/trivarch-roster.1)
  trivarch_install_for_prefix(share/logrotate/trivarch.in \"\${trivarch_share_dir}/logrotate\")
  trivarch_install_for_prefix(share/telnet/trivarch-telnet.socket.in
                              \"\${trivarch_share_dir}/telnet\")
  trivarch_install_for_prefix(share/telnet/trivarch-telnet@.service.in
                              \"\${trivarch_share_dir}/telnet\")")

install(FILES README.md docs/troubleshooting.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/boards DESTINATION ${CMAKE_INSTALL_DOCDIR})
