# Read by CPack once per generator: the installer is named apart from the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # The zip holds one folder named like it, with the version: unpacked
  # anywhere (Downloads, with any tool) it gives that folder, never loose files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
