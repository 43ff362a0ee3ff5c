# What `cmake --install` puts where, and so what the packages hold.
#
# Linux: the program with what a desktop needs to list it in its menu, show
# its icon, describe it in a software centre and explain it in a manual page.
# Windows: the program with its README and licence, side by side in one folder.
include(GNUInstallDirs)

# The name the desktop knows the program by: its entry, icon and metainfo.
set(ORVANTH_APP_ID org.orvanth.Orvanth)
set(ORVANTH_GENERATED ${PROJECT_BINARY_DIR}/generated)

# The licence's holder line and its terms, for the files that quote them.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE ORVANTH_COPYRIGHT_LINE REGEX "^Copyright \\(c\\) ")
string(REGEX REPLACE "^Copyright \\(c\\) " "" ORVANTH_COPYRIGHT "${ORVANTH_COPYRIGHT_LINE}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE ORVANTH_LICENSE_TEXT)
string(FIND "${ORVANTH_LICENSE_TEXT}" "Permission is hereby granted" ORVANTH_TERMS_START)
string(SUBSTRING "${ORVANTH_LICENSE_TEXT}" ${ORVANTH_TERMS_START} -1 ORVANTH_LICENSE_TERMS)
string(STRIP "${ORVANTH_LICENSE_TERMS}" ORVANTH_LICENSE_TERMS)

if(WIN32)
  install(TARGETS orvanth RUNTIME DESTINATION .)
  # Text files with CRLF line ends, which every Notepad shows as lines.
  configure_file(data/README-windows.txt.in ${ORVANTH_GENERATED}/README.txt @ONLY
                 NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${ORVANTH_GENERATED}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${ORVANTH_GENERATED}/README.txt ${ORVANTH_GENERATED}/LICENSE.txt DESTINATION .)
  return()
endif()

install(TARGETS orvanth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${ORVANTH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/orvanth-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ORVANTH_APP_ID}.png)
endforeach()
install(FILES data/orvanth.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${ORVANTH_APP_ID}.svg)

configure_file(data/${ORVANTH_APP_ID}.metainfo.xml.in
               ${ORVANTH_GENERATED}/${ORVANTH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ORVANTH_GENERATED}/${ORVANTH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's machine-readable copyright file: the licence's terms as one field,
# each line indented, empty lines written as " .".
string(REGEX REPLACE "\n\n" "\n.\n" ORVANTH_LICENSE_BODY "${ORVANTH_LICENSE_TERMS}")
string(REGEX REPLACE "\n" "\n " ORVANTH_LICENSE_BODY " ${ORVANTH_LICENSE_BODY}")
configure_file(data/copyright.in ${ORVANTH_GENERATED}/copyright @ONLY)

# Manual pages and changelogs are installed compressed; -n leaves the name and
# the time out of the header, so that the same sources give the same bytes.
find_program(ORVANTH_GZIP gzip REQUIRED)
configure_file(data/orvanth.1 ${ORVANTH_GENERATED}/orvanth.1 @ONLY)
configure_file(data/changelog ${ORVANTH_GENERATED}/changelog COPYONLY)
foreach(file orvanth.1 changelog)
  execute_process(COMMAND ${ORVANTH_GZIP} -9 -n -f -k ${ORVANTH_GENERATED}/${file}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${ORVANTH_GENERATED}/${file} failed")
  endif()
endforeach()
install(FILES ${ORVANTH_GENERATED}/orvanth.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The documentation folder is the package's, lowercase as its name.
install(FILES ${ORVANTH_GENERATED}/copyright ${ORVANTH_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanth)
