# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, after debian_prebuild.cmake) on its staged copy of the
# install: the package's Depends field.
#
# The dependencies are what dpkg-shlibdeps finds the staged programs really link, never a list kept
# by hand. One entry is then put in another order: SDL 1.2's. Debian 12 has two libraries under
# that soname, the classic SDL 1.2.15 (package libsdl1.2debian) and the compatibility layer over
# SDL 2 that the game is built, tested and documented on, which answers to the classic name only
# through its libsdl1.2-compat-shim package (Provides: libsdl1.2debian, and Conflicts with it). The
# libraries' own symbols files name the classic package first (dpkg-shlibdeps keeps only that
# name), and apt installs the first alternative it can: a player's fresh system would get the
# classic library. Here the shim comes first and the classic library stays as the alternative, so
# a system that already has the classic one keeps it, and a system without either gets the
# compatibility layer.

set(classic "libsdl1.2debian")
set(shim "libsdl1.2-compat-shim")

find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE files "${root}/*")
set(programs "")
foreach(f IN LISTS files)
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${f}")
    list(APPEND programs "${f}")
  endif()
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no program in the staged install at ${root}")
endif()

# dpkg-shlibdeps wants a source package's debian/control where it runs: an empty one, outside the
# staged tree so nothing of it is packed.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND "${DPKG_SHLIBDEPS}" --ignore-missing-info -O ${programs}
                WORKING_DIRECTORY "${work}"
                OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE complaints RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${work}")
if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${complaints}")
endif()
string(REPLACE ", " ";" entries "${CMAKE_MATCH_1}")

set(depends "")
set(sdl_entries 0)
foreach(entry IN LISTS entries)
  string(REPLACE " | " ";" alternatives "${entry}")
  set(shim_alternative "")
  set(others "")
  set(is_sdl FALSE)
  foreach(a IN LISTS alternatives)
    string(REGEX MATCH "^[^ (:]+" name "${a}")
    if(name STREQUAL shim)
      set(shim_alternative "${a}")
      set(is_sdl TRUE)
    else()
      list(APPEND others "${a}")
      if(name STREQUAL classic)
        set(is_sdl TRUE)
      endif()
    endif()
  endforeach()
  if(is_sdl)
    math(EXPR sdl_entries "${sdl_entries} + 1")
    if(shim_alternative STREQUAL "")
      # Named without a version: every version of the shim carries the whole SDL 1.2 interface.
      set(shim_alternative "${shim}")
    endif()
    set(alternatives "${shim_alternative};${others}")
    list(JOIN alternatives " | " entry)
  endif()
  list(APPEND depends "${entry}")
endforeach()
if(NOT sdl_entries EQUAL 1)
  message(FATAL_ERROR "expected one SDL 1.2 dependency, found ${sdl_entries} in: ${found}")
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
