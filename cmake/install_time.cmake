# Included by the install script (see install.cmake) once the prefix being installed to
# is known, as CMAKE_INSTALL_PREFIX, with DESTDIR staging it if set. Files written here
# go into the install manifest like those of install(FILES).

# Debian keeps a game's programs in /usr/games, so under /usr (the prefix of the Debian
# package) the door and its tools go there; under any other prefix, into bin/.
macro(trivarch_choose_program_dir)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(trivarch_program_dir games)
  else()
    set(trivarch_program_dir "${trivarch_bin_dir}")
  endif()
endmacro()

macro(trivarch_installed file)
  message(STATUS "Installing: $ENV{DESTDIR}${file}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endmacro()

# Man pages are installed compressed, as man-db reads them and Debian asks (gzip -9n: no
# name or time stamp in the file, so the same page compresses to the same bytes).
macro(trivarch_install_man_pages section)
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${trivarch_man_dir}/${section}")
  foreach(page ${ARGN})
    get_filename_component(name "${page}" NAME)
    set(installed "${CMAKE_INSTALL_PREFIX}/${trivarch_man_dir}/${section}/${name}.gz")
    execute_process(COMMAND gzip -9nc "${trivarch_source_dir}/${page}"
                    OUTPUT_FILE "$ENV{DESTDIR}${installed}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot compress ${page} into $ENV{DESTDIR}${installed}")
    endif()
    trivarch_installed("${installed}")
  endforeach()
endmacro()

# A sample that names installed programs, written for this prefix from its .in template
# (@TRIVARCH_DOOR@, @TRIVARCH_TELNET_DIR@, @TRIVARCH_SHARE_DIR@).
macro(trivarch_install_for_prefix template dir)
  set(TRIVARCH_DOOR "${CMAKE_INSTALL_PREFIX}/${trivarch_program_dir}/trivarch")
  set(TRIVARCH_SHARE_DIR "${CMAKE_INSTALL_PREFIX}/${trivarch_share_dir}")
  set(TRIVARCH_TELNET_DIR "${TRIVARCH_SHARE_DIR}/telnet")
  get_filename_component(name "${template}" NAME_WLE)
  set(installed "${CMAKE_INSTALL_PREFIX}/${dir}/${name}")
  configure_file("${trivarch_source_dir}/${template}" "$ENV{DESTDIR}${installed}"
                 @ONLY NO_SOURCE_PERMISSIONS)
  trivarch_installed("${installed}")
endmacro()
