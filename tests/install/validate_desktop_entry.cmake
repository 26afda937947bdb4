# Installs the build into a fresh prefix, as a user's `cmake --install` would,
# and runs the desktop's own validators on what desktops and software centres
# read: the menu entry and the autostart entry (no error, and no hint either)
# and the AppStream file, which must name the menu entry that is installed
# and only screenshots that docs/ holds.
#
# Called by ctest with -DBUILD_DIR=... -DPREFIX=... -DVALIDATOR=...
# -DAPPSTREAMCLI=... -DSOURCE_DIR=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE installErrors)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installErrors}")
endif()

set(id io.github.parcora.Parcora)
set(entry "${PREFIX}/share/applications/${id}.desktop")
set(autostart "${PREFIX}/share/parcora/autostart/parcora.desktop")
set(metainfo "${PREFIX}/share/metainfo/${id}.metainfo.xml")
foreach(installed IN ITEMS "${entry}" "${autostart}" "${metainfo}"
                           "${PREFIX}/share/icons/hicolor/scalable/apps/parcora.svg")
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

foreach(desktopFile IN ITEMS "${entry}" "${autostart}")
  execute_process(COMMAND "${VALIDATOR}" "${desktopFile}"
                  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE complained)
  if(NOT valid EQUAL 0 OR NOT "${said}${complained}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate on ${desktopFile}:\n${said}${complained}")
  endif()
endforeach()

# Offline: the screenshots' addresses are not fetched.
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}"
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE complained)
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate on ${metainfo}:\n${said}${complained}")
endif()
file(READ "${metainfo}" description)
if(NOT description MATCHES "<launchable type=\"desktop-id\">${id}.desktop</launchable>")
  message(FATAL_ERROR "${metainfo} does not launch ${id}.desktop")
endif()
string(REGEX MATCHALL "<image>[^<]*</image>" images "${description}")
if(NOT images)
  message(FATAL_ERROR "${metainfo} shows no screenshot")
endif()
foreach(image IN LISTS images)
  set(picture "")
  if(image MATCHES "^<image>https://[^<]*/(docs/[^/<]+\\.png)</image>$")
    set(picture "${SOURCE_DIR}/${CMAKE_MATCH_1}")
  endif()
  if(NOT picture OR NOT EXISTS "${picture}")
    message(FATAL_ERROR "${metainfo}: ${image} is not one of the pictures in docs/")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
