# The program: start-up, main loop, shut-down, linked with the real platform.
add_library(app STATIC app_lifecycle.cpp app_command_line.cpp)
set_source_files_properties(app_command_line.cpp PROPERTIES COMPILE_DEFINITIONS
  "MOZERIA_VERSION=\"${PROJECT_VERSION}\";MOZERIA_SUMMARY=\"${MOZERIA_SUMMARY}\"")
target_include_directories(app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(app PUBLIC mosaic camera display image platform_headers)

# Every module in link order, then one platform backend after them, so that
# a static link finds the platform symbols the modules call: the program on
# the real platform (what users run) and on the simulated one (the tests).
foreach(backend real sim)
  add_library(mozeria_on_${backend} INTERFACE)
  target_link_libraries(mozeria_on_${backend} INTERFACE
    app mosaic camera display image converters platform_${backend})
endforeach()

add_executable(mozeria main.cpp)
target_link_libraries(mozeria PRIVATE mozeria_on_real)
# At the top of the build folder, where the README and the scripts say it is.
set_target_properties(mozeria PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# Installed as a desktop program: the binary, its icon sheet, and a menu
# entry that starts it from the folder holding the sheet.
include(GNUInstallDirs)
install(TARGETS mozeria RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/favicons.jpg DESTINATION ${CMAKE_INSTALL_DATADIR}/mozeria)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mozeria)
# The entry names the installed places, so it is written at install time, for
# whatever prefix the install uses. Entry, metainfo and icons are named by the
# application id, which is also the window's class (StartupWMClass).
install(CODE "
  set(MOZERIA_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mozeria\")
  set(MOZERIA_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mozeria\")
  set(MOZERIA_APP_ID \"${MOZERIA_APP_ID}\")
  set(MOZERIA_SUMMARY \"${MOZERIA_SUMMARY}\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${MOZERIA_APP_ID}.desktop\")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/desktop/mozeria.desktop.in \"\${entry}\" @ONLY)
  message(STATUS \"Installing: \${entry}\")
")
# The icon, drawn by tools/make_app_icon: a PNG for each size it makes, and the SVG.
foreach(size 16 32 48 64 128 256)
  install(FILES desktop/icons/mozeria-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${MOZERIA_APP_ID}.png)
endforeach()
install(FILES desktop/icons/mozeria.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${MOZERIA_APP_ID}.svg)
configure_file(desktop/mozeria.metainfo.xml.in ${PROJECT_BINARY_DIR}/${MOZERIA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${MOZERIA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page is the usage text (--help and --version) through help2man, so
# the two always say the same.
find_program(HELP2MAN help2man REQUIRED)
string(SUBSTRING "${MOZERIA_SUMMARY}" 0 1 first)
string(SUBSTRING "${MOZERIA_SUMMARY}" 1 -1 rest)
string(TOLOWER "${first}" first)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/mozeria.1
  COMMAND ${HELP2MAN} --no-info --section=1 "--name=${first}${rest}"
          --output=${PROJECT_BINARY_DIR}/mozeria.1 $<TARGET_FILE:mozeria>
  DEPENDS mozeria VERBATIM)
add_custom_target(mozeria_man ALL DEPENDS ${PROJECT_BINARY_DIR}/mozeria.1)
install(FILES ${PROJECT_BINARY_DIR}/mozeria.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
