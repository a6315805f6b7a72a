# Run by `cmake --install`: makes the launcher and the manual page for the prefix being
# installed into, and installs them. The launcher finds the game relative to itself first, so
# the same file also works when the whole tree is moved or unpacked somewhere else.

function(korvessa_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

korvessa_full_path(bindir "${KORVESSA_INSTALL_BINDIR}")
korvessa_full_path(libdir "${KORVESSA_INSTALL_LIBDIR}")
korvessa_full_path(KORVESSA_FULL_DATADIR "${KORVESSA_INSTALL_DATADIR}")
korvessa_full_path(KORVESSA_FULL_DOCDIR "${KORVESSA_INSTALL_DOCDIR}")
korvessa_full_path(mandir "${KORVESSA_INSTALL_MANDIR}")
set(KORVESSA_FULL_BINARY "${libdir}/${KORVESSA_BINARY_NAME}")
file(RELATIVE_PATH KORVESSA_REL_BINARY "${bindir}" "${KORVESSA_FULL_BINARY}")
file(RELATIVE_PATH KORVESSA_REL_DATADIR "${bindir}" "${KORVESSA_FULL_DATADIR}")
set(PROJECT_VERSION "${KORVESSA_VERSION}")

# A staging directory of this run's own: two installs from one build tree (into different
# prefixes, at the same time) must not write each other's files.
string(RANDOM LENGTH 16 stage_id)
set(stage "${KORVESSA_STAGE}/${stage_id}")
configure_file("${KORVESSA_TEMPLATES}/korvessa.in" "${stage}/korvessa" @ONLY)
configure_file("${KORVESSA_TEMPLATES}/korvessa.6.in" "${stage}/korvessa.6" @ONLY)

file(INSTALL "${stage}/korvessa" DESTINATION "${bindir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                      WORLD_READ WORLD_EXECUTE)
file(INSTALL "${stage}/korvessa.6" DESTINATION "${mandir}/man6")
file(REMOVE_RECURSE "${stage}")
