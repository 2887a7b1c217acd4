# What packaging/deb/make-deb (make deb) learns of this build, written to
# build/deb-build.env: the version, whether the door is the shipped static link, and
# the static archives that link puts into it, whose Debian source packages the
# package names in Built-Using.
set(trivarch_static_archives)
if(NOT TRIVARCH_SANITIZE)
  foreach(archive libc.a libm.a libutil.a libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      get_filename_component(path "${path}" REALPATH)
      list(APPEND trivarch_static_archives "${path}")
    endif()
  endforeach()
  foreach(path ${NCURSESW_ARCHIVE} ${TINFO_ARCHIVE})
    get_filename_component(path "${path}" REALPATH)
    list(APPEND trivarch_static_archives "${path}")
  endforeach()
endif()
list(JOIN trivarch_static_archives " " TRIVARCH_STATIC_ARCHIVES)
if(TRIVARCH_SANITIZE)
  set(TRIVARCH_DOOR_STATIC no)
else()
  set(TRIVARCH_DOOR_STATIC yes)
endif()
set(TRIVARCH_PACKAGE_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/build.env.in
               ${CMAKE_BINARY_DIR}/deb-build.env @ONLY)
