# Installs the build into a fresh prefix, as a user's `cmake --install` would,
# and runs the desktop's own validator on the installed menu entry: no error,
# and no hint either.
#
# Called by ctest with -DBUILD_DIR=... -DPREFIX=... -DVALIDATOR=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE installErrors)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installErrors}")
endif()

set(entry "${PREFIX}/share/applications/parcora.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "no menu entry installed at ${entry}")
endif()
if(NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/parcora.svg")
  message(FATAL_ERROR "the entry's icon was not installed")
endif()

execute_process(COMMAND "${VALIDATOR}" "${entry}"
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE complained)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT valid EQUAL 0 OR NOT "${said}${complained}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate on the installed entry:\n${said}${complained}")
endif()
