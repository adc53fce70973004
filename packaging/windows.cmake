# The Windows packages, included by the top CMakeLists.txt before CPack when
# building for Windows (scripts/platforms/windows.sh builds both with
# mingw-w64): `cpack` in the build folder makes
#   trevane2-<version>-win64.exe, an NSIS installer (makensis: Debian's nsis), and
#   trevane2-<version>-win64.zip, the same three files in a folder of their own.
# The installer shows the licence, puts trevane2.exe, SDL2.dll and LICENSE.txt
# in Program Files\Trevane 2, adds the Start-menu folder "Trevane 2" with the
# program's shortcut and the uninstaller's, and registers the uninstaller for
# Installed apps (Add/Remove Programs) under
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
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  Call un.TrevaneLeaveRemover")
# A 64-bit program gets a 64-bit installer and uninstaller: they write to the
# 64-bit registry view and folders, and run where only 64-bit Windows
# programs do (wine64 without wine32). NSIS's default is 32-bit.
set(defines "")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  string(APPEND defines "Target amd64-unicode\n")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
endif()

# The licence, MIT's, whose notice goes with every copy: on the installer's
# licence page and in the installed folder and the zip, as LICENSE.txt with
# Windows' line ends, so that a double click opens it in a text editor.
set(license_txt ${CMAKE_BINARY_DIR}/LICENSE.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REPLACE "\n" "\r\n" license_text "${license_text}")
file(WRITE ${license_txt} "${license_text}")
install(FILES ${license_txt} DESTINATION .)
set(CPACK_RESOURCE_FILE_LICENSE ${license_txt})

# Two installers of one commit are the same bytes: makensis stores no file
# times. It would store each file's, and CPack writes NSIS.InstallOptions.ini
# afresh at every run. The installed files get the time they are installed at.
string(APPEND defines "SetDateSave off\n")

# The installer's own version resource (Explorer's Details tab of the file).
list(JOIN TREVANE_VERSION_FOUR . version_numbers)
string(APPEND defines
  "VIProductVersion ${version_numbers}\n"
  "VIFileVersion ${version_numbers}\n"
  "VIAddVersionKey ProductName \"Trevane 2\"\n"
  "VIAddVersionKey ProductVersion ${PROJECT_VERSION}\n"
  "VIAddVersionKey CompanyName \"${TREVANE_VENDOR}\"\n"
  "VIAddVersionKey FileDescription \"Trevane 2 installer\"\n"
  "VIAddVersionKey FileVersion ${PROJECT_VERSION}\n"
  "VIAddVersionKey LegalCopyright \"Copyright (c) 2026 the Trevane 2 authors\"\n")

# The finish page's box: start the program when the installer closes.
string(APPEND defines [[
!define MUI_FINISHPAGE_RUN "$INSTDIR\trevane2.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Trevane 2"
]])

# Windows does not let a file be replaced or deleted while a program runs
# from it; NSIS would go on past every such file and end with success. So the
# installer and the uninstaller first try to open trevane2.exe for writing,
# which Windows refuses while the program runs from it (wine 8.0 too), and
# then touch nothing: they ask to close it and retry, or cancel; silent (/S),
# they end with status 2.
string(APPEND defines [[
!include FileFunc.nsh
!macro TrevaneRefuseWhileRunning
  trevane_check_running:
  IfFileExists "$INSTDIR\trevane2.exe" 0 trevane_not_running
  ClearErrors
  FileOpen $R9 "$INSTDIR\trevane2.exe" a
  IfErrors trevane_running
  FileClose $R9
  Goto trevane_not_running
  trevane_running:
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Trevane 2 is running from $INSTDIR.$\n$\nClose its window, then choose Retry." /SD IDCANCEL IDRETRY trevane_check_running
  SetErrorLevel 2
  Abort "Trevane 2 is running: nothing was changed."
  trevane_not_running:
!macroend
]])
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro TrevaneRefuseWhileRunning")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro TrevaneUninstallStart")

# An uninstaller that NSIS starts as it is copies itself to the temporary
# folder, starts the copy and ends at once with status 0, whatever the copy
# then does. Run with _?= (the install folder, last and unquoted) it works in
# place and ends with its own status: the Apps entry runs it so. A running
# program's file can be neither deleted nor (under wine) moved, so, its work
# done, it leaves a copy of itself in the temporary folder to end the job:
# started with /TREVANE_REMOVE, the copy waits until the uninstaller has
# ended, deletes it and the install folder, and is itself deleted at the
# next restart, as NSIS's own copy is.
string(APPEND defines [[
; CPack's script runs the Start-menu commands, and so this, twice.
Var TrevaneRemoverLeft
Function un.TrevaneLeaveRemover
  StrCmp $TrevaneRemoverLeft 1 trevane_left
  IfFileExists "$INSTDIR\Uninstall.exe" 0 trevane_left
  StrCpy $TrevaneRemoverLeft 1
  GetTempFileName $R9
  Delete $R9
  CopyFiles /SILENT "$INSTDIR\Uninstall.exe" "$R9.exe"
  ; Exec starts it in $OUTDIR, which must not hold on to the install folder.
  SetOutPath $TEMP
  Exec '"$R9.exe" /S /TREVANE_REMOVE _?=$INSTDIR'
  trevane_left:
FunctionEnd
Function un.TrevaneRemove
  SetOutPath $TEMP
  StrCpy $R8 0
  trevane_retry:
  Delete "$INSTDIR\Uninstall.exe"
  IfFileExists "$INSTDIR\Uninstall.exe" 0 trevane_deleted
  IntOp $R8 $R8 + 1
  ; A silent uninstaller ends within moments of starting this copy, an
  ; interactive one when its window is closed: after ten minutes, what is
  ; left is left for the restart.
  IntCmp $R8 6000 trevane_give_up
  Sleep 100
  Goto trevane_retry
  trevane_give_up:
  Delete /REBOOTOK "$INSTDIR\Uninstall.exe"
  trevane_deleted:
  RMDir /REBOOTOK "$INSTDIR"
  Delete /REBOOTOK $EXEPATH
FunctionEnd
!macro TrevaneUninstallStart
  ${GetParameters} $R9
  ClearErrors
  ${GetOptions} $R9 "/TREVANE_REMOVE" $R8
  IfErrors trevane_uninstall
  Call un.TrevaneRemove
  Quit
  trevane_uninstall:
  !insertmacro TrevaneRefuseWhileRunning
!macroend
]])
set(uninstall_key [[Software\Microsoft\Windows\CurrentVersion\Uninstall\Trevane 2]])
# After CPack's own values: the uninstaller's commands, the folder and its
# size in KiB, and the flags, which Windows reads as DWORDs.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  WriteRegStr SHCTX \"${uninstall_key}\" UninstallString '\"$INSTDIR\\Uninstall.exe\" _?=$INSTDIR'
  WriteRegStr SHCTX \"${uninstall_key}\" QuietUninstallString '\"$INSTDIR\\Uninstall.exe\" /S _?=$INSTDIR'
  WriteRegStr SHCTX \"${uninstall_key}\" InstallLocation $INSTDIR
  WriteRegDWORD SHCTX \"${uninstall_key}\" NoModify 1
  WriteRegDWORD SHCTX \"${uninstall_key}\" NoRepair 1
  \${GetSize} $INSTDIR /S=0K $R7 $R8 $R9
  WriteRegDWORD SHCTX \"${uninstall_key}\" EstimatedSize $R7")
set(CPACK_NSIS_DEFINES "${defines}")
