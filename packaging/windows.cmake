# The Windows packages, included by the top CMakeLists.txt before CPack when
# building for Windows (scripts/platforms/windows.sh builds both with
# mingw-w64): `cpack` in the build folder makes
#   trevane2-<version>-win64.exe, an NSIS installer (makensis: Debian's nsis), and
#   trevane2-<version>-win64.zip, the same two files in a folder of their own.
# The installer puts trevane2.exe and SDL2.dll in Program Files\Trevane 2,
# adds the Start-menu folder "Trevane 2" with the program's shortcut and the
# uninstaller's, and registers the uninstaller for Add/Remove Programs under
# HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trevane 2.
set(CPACK_GENERATOR NSIS ZIP)
# The values below hold NSIS's backslashes and $ variables as they are.
set(CPACK_VERBATIM_VARIABLES ON)
# With SOURCE_DATE_EPOCH set, two builds of one commit give the same zip (the
# linker takes the exe's time stamp from it too).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows-times.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Trevane 2")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Trevane 2")

set(CPACK_NSIS_PACKAGE_NAME "Trevane 2")
set(CPACK_NSIS_DISPLAY_NAME "Trevane 2")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/desktop/icons/${TREVANE_APP_ID}.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
# Add/Remove Programs shows the exe's own icon.
set(CPACK_NSIS_INSTALLED_ICON_NAME trevane2.exe)
# The exe sits at the top of the folder, not in bin\ as CPACK_PACKAGE_EXECUTABLES
# would have it; the shortcut shows the exe's own icon.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    [[CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Trevane 2.lnk" "$INSTDIR\trevane2.exe" "" "$INSTDIR\trevane2.exe" 0]])
# These lines come after the uninstaller has deleted its own registry key,
# whose parent, the vendor's key, would stay behind empty.
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "Delete \"$SMPROGRAMS\\$MUI_TEMP\\Trevane 2.lnk\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
# A 64-bit program gets a 64-bit installer and uninstaller: they write to the
# 64-bit registry view and folders, and run where only 64-bit Windows
# programs do (wine64 without wine32). NSIS's default is 32-bit.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
endif()
