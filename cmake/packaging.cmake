# The packages that scripts/package makes with CPack from what install.cmake
# installs: on Linux the Debian package, in the Windows build the zip and,
# where makensis is there, the NSIS installer.
set(CPACK_PACKAGE_NAME orvanth)
set(CPACK_PACKAGE_VENDOR "The Orvanth developers")
set(CPACK_PACKAGE_CONTACT
    "The Orvanth developers <maintainers@users.noreply.c-seed-6e8fd264.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [=[
Orvanth is an interactive, real-time 3D demonstration of one ball that
flies under gravity and bounces on a floor grid. Place the ball, give it a
start velocity, a radius and one of six materials, start and pause it,
slow time down, switch to wireframe, turn the scene with the mouse, and
read what is going on in the German text display in the top right corner.

It draws with OpenGL 1.1 and needs a display with OpenGL.]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvanth)
set(CPACK_STRIP_FILES ON)
# Values reach CPack as written here, quotes and dollar signs included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# Per-generator settings that CPack reads when it runs (the installer's name).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generator_options.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME orvanth-${PROJECT_VERSION}-windows-x64)

  find_program(ORVANTH_MAKENSIS makensis)
  if(ORVANTH_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE ${ORVANTH_MAKENSIS})
    # A 64-bit installer for the 64-bit program: it installs into the 64-bit
    # Program Files and registry without redirection. makensis takes the
    # target anywhere before the first section.
    # The installer's own version record, which Explorer shows under
    # Properties, Details (1033: English, United States; the languages are
    # defined only later in the script).
    set(ORVANTH_NSIS_VERSION ${PROJECT_VERSION}.0)
    set(CPACK_NSIS_DEFINES "Target amd64-unicode
  VIProductVersion ${ORVANTH_NSIS_VERSION}
  VIFileVersion ${ORVANTH_NSIS_VERSION}
  VIAddVersionKey /LANG=1033 ProductName \"Orvanth\"
  VIAddVersionKey /LANG=1033 ProductVersion \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1033 FileVersion \"${PROJECT_VERSION}\"
  VIAddVersionKey /LANG=1033 FileDescription \"Orvanth ${PROJECT_VERSION} Setup\"
  VIAddVersionKey /LANG=1033 CompanyName \"${CPACK_PACKAGE_VENDOR}\"
  VIAddVersionKey /LANG=1033 LegalCopyright \"Copyright (c) ${ORVANTH_COPYRIGHT}\"")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_PACKAGE_NAME "Orvanth")
    set(CPACK_NSIS_DISPLAY_NAME "Orvanth")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Orvanth")
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
    set(CPACK_PACKAGE_EXECUTABLES orvanth "Orvanth")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "orvanth.exe")
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/orvanth.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/orvanth.ico)
    set(CPACK_NSIS_MODIFY_PATH OFF)
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    # The installer keeps its folder under Software\VENDOR\Orvanth; the
    # uninstaller removes that key but not the vendor's key around it, which
    # is ours alone: both go here, the vendor's only when nothing else is in it.
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
    set(CPACK_RESOURCE_FILE_LICENSE ${ORVANTH_GENERATED}/LICENSE.txt)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the binary links come from dpkg-shlibdeps. What is loaded
  # at run time it cannot see: SDL opens libGL.so.1 (X11) or libEGL.so.1
  # (Wayland) itself, and these bring Mesa; the text display's outline font
  # is found through fontconfig. GTK 3 draws the message boxes, which without
  # it are SDL's plainer ones that take no y or n. On a Wayland-only desktop
  # whose compositor draws no frames (weston, mutter) SDL frames the window
  # with libdecor, which it opens with a plugin that draws the title bar; no
  # plugin, no frame to move, minimise or close the window with.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-liberation2")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgtk-3-0, libdecor-0-0, libdecor-0-plugin-1-cairo")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
