# The Debian package (korvessa_<version>_<arch>.deb), made by CPack's DEB generator from this
# very install: `cpack -G DEB` in a build directory, or scripts/package from a clean tree. What
# Debian asks for on top of the install (the copyright file, a changelog, the manual page
# compressed, plain permissions) is added to CPack's staged copy by debian_prebuild.cmake, so
# `cmake --install` itself stays as the README documents it.
#
# Included from packaging/CMakeLists.txt, after the install rules and the release date.

set(KORVESSA_PACKAGE_MAINTAINER "The Korvessa developers <korvessa@example.org>"
    CACHE STRING "The Maintainer field of the Debian package (Name <address>)")

# The package describes itself with the words software centres show: the metainfo's summary is
# the synopsis, its description's paragraphs the extended description.
file(READ "${CMAKE_CURRENT_SOURCE_DIR}/org.korvessa.korvessa.metainfo.xml.in" metainfo)

function(korvessa_xml_text out text)
  string(REGEX REPLACE "<[^>]*>" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "&lt;" "<" text "${text}")
  string(REPLACE "&gt;" ">" text "${text}")
  string(REPLACE "&quot;" "\"" text "${text}")
  string(REPLACE "&apos;" "'" text "${text}")
  string(REPLACE "&amp;" "&" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Lines of at most `width` characters, broken between words (control files read best narrow,
# and Debian's tools warn about lines past 80 columns).
function(korvessa_wrap out text width)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" len)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(len GREATER width)
      string(APPEND lines "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND lines "${line}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

if(NOT metainfo MATCHES "<summary>([^<]+)</summary>")
  message(FATAL_ERROR "the metainfo file has no <summary>: the package needs it as its synopsis")
endif()
korvessa_xml_text(KORVESSA_SUMMARY "${CMAKE_MATCH_1}")
if(NOT metainfo MATCHES "<description>(.*)</description>")
  message(FATAL_ERROR "the metainfo file has no <description>")
endif()
string(REGEX MATCHALL "<p>[^<]*</p>" paragraphs "${CMAKE_MATCH_1}")
set(KORVESSA_LONG_DESCRIPTION "")
foreach(p IN LISTS paragraphs)
  korvessa_xml_text(p "${p}")
  korvessa_wrap(p "${p}" 76)
  if(NOT KORVESSA_LONG_DESCRIPTION STREQUAL "")
    # An empty line between paragraphs; CPack writes it as the " ." a control file needs.
    string(APPEND KORVESSA_LONG_DESCRIPTION "\n\n")
  endif()
  string(APPEND KORVESSA_LONG_DESCRIPTION "${p}")
endforeach()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "korvessa")
set(CPACK_PACKAGE_VENDOR "The Korvessa developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${KORVESSA_SUMMARY}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${KORVESSA_LONG_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVESSA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# korvessa_<version>_<arch>.deb, the architecture as dpkg names it.
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The dependencies are what dpkg-shlibdeps finds the installed binary really links, never a list
# kept by hand that would drift from the build; debian_depends.cmake runs it on the staged install
# and names SDL 1.2's compatibility layer before the classic library (CPack's own run would keep
# the libraries' order, which gives a fresh Debian 12 the classic one).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Installed as a distribution installs, prefix /usr (CPack stages it through DESTDIR), so the
# paths written into the launcher and the manual page are the ones the package puts files at.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Binaries without their symbols, as Debian ships them.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/debian_prebuild.cmake"
                            "${CMAKE_CURRENT_SOURCE_DIR}/debian_depends.cmake")

# What debian_prebuild.cmake needs to know (CPack hands every CPACK_ variable to it).
set(CPACK_KORVESSA_RELEASE_DATE "${KORVESSA_RELEASE_DATE}")
set(CPACK_KORVESSA_COPYRIGHT "${CMAKE_CURRENT_SOURCE_DIR}/copyright")
foreach(dir MANDIR DOCDIR)
  if(IS_ABSOLUTE "${KORVESSA_INSTALL_${dir}}")
    set(CPACK_KORVESSA_${dir} "${KORVESSA_INSTALL_${dir}}")
  else()
    set(CPACK_KORVESSA_${dir} "${CPACK_PACKAGING_INSTALL_PREFIX}/${KORVESSA_INSTALL_${dir}}")
  endif()
endforeach()

include(CPack)
