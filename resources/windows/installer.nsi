; The Windows installer: the program into Program Files, the pages and the tune into a folder
; of the user's own, where the program saves; shortcuts that start it there.
;   makensis -DEXE=<tintabel3.exe> -DGEN=<gen dir> -DOUT=<setup.exe> installer.nsi
;   (and -DPAGEMAKER=<tintabel3-page.exe>, the parent's page maker, a console program)
Unicode true
SetCompressor /SOLID lzma

!define NAME "Tintabel 3"
!define VERSION "4.22"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tintabel3"
; The child's folder: the program saves its pages in the folder it starts in, and Program
; Files is not writable for it.
!define PLAY "$APPDATA\${NAME}"

Name "${NAME}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES\${NAME}"
InstallDirRegKey HKLM "${UNINST_KEY}" "InstallLocation"
RequestExecutionLevel admin
Icon "${GEN}\icons\TintabelIcon.ico"
UninstallIcon "${GEN}\icons\TintabelIcon.ico"
VIProductVersion "4.22.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 The Tintabel 3 developers"

!include "MUI2.nsh"
!define MUI_ICON "${GEN}\icons\TintabelIcon.ico"
!define MUI_UNICON "${GEN}\icons\TintabelIcon.ico"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function StartProgram
  SetOutPath "${PLAY}"
  Exec '"$INSTDIR\tintabel3.exe"'
FunctionEnd

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${EXE}"
  File "${PAGEMAKER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A page that is there already holds the child's colouring: never replace it.
  SetOutPath "${PLAY}"
  SetOverwrite off
  File "${GEN}\pages\*.TB3"
  File /nonfatal "${GEN}\music\tintabel3.mid"
  SetOverwrite on

  ; $OUTDIR is still the child's folder: the shortcuts start the program there.
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0
  CreateShortCut "$DESKTOP\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\tintabel3.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "PagesFolder" "${PLAY}"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  Delete "$INSTDIR\tintabel3.exe"
  Delete "$INSTDIR\tintabel3-page.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The pages are the child's work: they stay unless the parent says otherwise (and always
  ; in a silent uninstall).
  ReadRegStr $0 HKLM "${UNINST_KEY}" "PagesFolder"
  StrCmp $0 "" done
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also delete the coloured pages in $0?$\n$\nChoose No to keep them for the next time ${NAME} is installed." \
    /SD IDNO IDNO done
  Delete "$0\*.TB3"
  Delete "$0\*.TB3.bak*"
  Delete "$0\tintabel3.mid"
  Delete "$0\printer.dta"
  Delete "$0\log.txt"
  RMDir "$0"
done:
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
