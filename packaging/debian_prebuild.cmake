# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on its staged copy of the install, before the .deb is
# made: what Debian asks of every package beyond the install itself.
#
#   <docdir>/copyright       who holds the rights, and that no licence is granted yet
#   <docdir>/changelog.gz    the release, in the form Debian's tools read
#   man6/korvessa.6.gz       manual pages ship compressed
#   no .comment/.note         CPack strips the symbols; the compiler's notes go too, as in
#                            every binary Debian ships
#   no empty directories      (install(DIRECTORY) leaves one for a folder without pictures)
#   permissions              0755 for directories and programs, 0644 for the rest, whatever the
#                            umask of the build was
#
# gzip -n keeps names and times out of the compressed files, so the same tree packs the same.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}${CPACK_KORVESSA_DOCDIR}")
  message(FATAL_ERROR "no staged install at ${root}${CPACK_KORVESSA_DOCDIR}")
endif()
set(docdir "${root}${CPACK_KORVESSA_DOCDIR}")
set(man "${root}${CPACK_KORVESSA_MANDIR}/man6/korvessa.6")

find_program(GZIP gzip REQUIRED)
function(gzip_best file)
  file(REMOVE "${file}.gz")
  execute_process(COMMAND "${GZIP}" -9 -n "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

file(COPY_FILE "${CPACK_KORVESSA_COPYRIGHT}" "${docdir}/copyright")

# RFC 2822 date of the release, at noon UTC, for the changelog's trailer line.
execute_process(COMMAND date -u -R -d "${CPACK_KORVESSA_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR when STREQUAL "")
  message(FATAL_ERROR "cannot read the release date ${CPACK_KORVESSA_RELEASE_DATE}")
endif()
file(WRITE "${docdir}/changelog"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
     "\n"
     "  * Korvessa ${CPACK_PACKAGE_VERSION}.\n"
     "\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${when}\n")
gzip_best("${docdir}/changelog")

if(NOT EXISTS "${man}")
  message(FATAL_ERROR "the manual page is not in the staged install: ${man}")
endif()
gzip_best("${man}")

find_program(STRIP strip REQUIRED)
file(GLOB_RECURSE files "${root}/*")
foreach(f IN LISTS files)
  file(READ "${f}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${f}")
    execute_process(COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note "${f}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

execute_process(COMMAND find "${root}" -mindepth 1 -type d -empty -delete
                COMMAND_ERROR_IS_FATAL ANY)

# Any execute bit means a program: the launcher and the game.
execute_process(COMMAND find "${root}" -type d -exec chmod 0755 {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${root}" -type f -perm /111 -exec chmod 0755 {} +
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${root}" -type f ! -perm /111 -exec chmod 0644 {} +
                COMMAND_ERROR_IS_FATAL ANY)
