; The Windows installer, for the account that runs it and without administrator: the program
; into that user's own programs folder, the pages and the tune into a folder of the user's own,
; where the program saves; shortcuts that start it there; the uninstall entry in the user's
; part of the registry, so that it shows in Apps / Add or Remove Programs.
;   makensis -DEXE=<tintabel3.exe> -DGEN=<gen dir> -DOUT=<setup.exe> installer.nsi
;   (and -DPAGEMAKER=<tintabel3-page.exe>, the parent's page maker, a console program)
Unicode true
SetCompressor /SOLID lzma

!define NAME "Tintabel 3"
!define VERSION "4.22"
!define PUBLISHER "The Tintabel 3 developers"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tintabel3"
; The child's folder: the program saves its pages in the folder it starts in.
!define PLAY "$APPDATA\${NAME}"
; The named mutex a running copy holds for as long as it runs.
!define RUNNING_MUTEX "TINTABELWIN3S-a8c6a294-e33f-4a50-9039-73e9c3388f5d"

Name "${NAME}"
OutFile "${OUT}"
; Asking for administrator would install into the profile of whoever typed the password.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
Icon "${GEN}\icons\TintabelIcon.ico"
UninstallIcon "${GEN}\icons\TintabelIcon.ico"
VIProductVersion "4.22.0.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${NAME} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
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

; Replacing or removing the program while it runs would leave it behind, or lose the page the
; child is colouring: it has to be quit first with its Quit button, which saves the page. OK
; brings it back to the screen as starting a second copy does (its window restored and in
; front) and waits until it has ended; Cancel, and a silent run, which cannot ask, end the
; setup at once (exit code 2). The program holds its mutex for as long as it runs.
!macro WAIT_FOR_NO_RUNNING_COPY
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  StrCmp $0 0 none_running
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
    "${NAME} is running.$\n$\nChoose OK to go back to it, and quit it with its Quit button so that the page is saved: then this goes on." \
    /SD IDCANCEL IDOK wake
  System::Call 'kernel32::CloseHandle(p r0)'
  Abort
wake:
  FindWindow $1 "TINTABELWIN3"
  StrCmp $1 0 still_running
  System::Call 'user32::IsIconic(p r1) i .r2'
  StrCmp $2 0 in_front
  System::Call 'user32::ShowWindow(p r1, i 9)'
in_front:
  System::Call 'user32::SetForegroundWindow(p r1)'
still_running:
  System::Call 'kernel32::CloseHandle(p r0)'
  Sleep 250
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  StrCmp $0 0 none_running still_running
none_running:
!macroend

Function .onInit
  SetShellVarContext current
  !insertmacro WAIT_FOR_NO_RUNNING_COPY
FunctionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro WAIT_FOR_NO_RUNNING_COPY
FunctionEnd

; The installer never runs elevated (above), so what it starts runs as the user too.
Function StartProgram
  SetOutPath "${PLAY}"
  Exec '"$INSTDIR\tintabel3.exe"'
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${EXE}"
  File "${PAGEMAKER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A page that is there already holds the child's colouring: never replace it.
  SetOutPath "${PLAY}"
  SetOverwrite off
  File "${GEN}\pages\*.TB3"
  File /nonfatal "${GEN}\music\tintabel3.mid"
  ; Every line of it a comment: the program as it always was, until a parent sets something.
  File "settings.ini"
  SetOverwrite on

  ; $OUTDIR is still the child's folder: the shortcuts start the program there.
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0
  CreateShortCut "$DESKTOP\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0
  ; The parent's settings, in Notepad.
  CreateShortCut "$SMPROGRAMS\${NAME} settings.lnk" "$WINDIR\notepad.exe" '"${PLAY}\settings.ini"'

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\tintabel3.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "PagesFolder" "${PLAY}"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  ; In KB, as Apps shows it: the program's folder and the pages the installer put in place.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "${PLAY}" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  ; A copy started after the check above still holds its file: then nothing is removed, so
  ; that the Apps entry stays with the program.
  Delete "$INSTDIR\tintabel3.exe"
  IfFileExists "$INSTDIR\tintabel3.exe" 0 removed
    MessageBox MB_OK|MB_ICONSTOP "${NAME} is running. Please quit it and uninstall again." /SD IDOK
    Abort
removed:
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$DESKTOP\${NAME}.lnk"
  Delete "$SMPROGRAMS\${NAME} settings.lnk"
  Delete "$INSTDIR\tintabel3-page.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The pages are the child's work: they stay unless the parent says otherwise (and always
  ; in a silent uninstall).
  ReadRegStr $0 HKCU "${UNINST_KEY}" "PagesFolder"
  StrCmp $0 "" done
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also delete the coloured pages in $0?$\n$\nChoose No to keep them for the next time ${NAME} is installed." \
    /SD IDNO IDNO done
  Delete "$0\*.TB3"
  Delete "$0\*.TB3.bak*"
  Delete "$0\tintabel3.mid"
  Delete "$0\printer.dta"
  Delete "$0\settings.ini"
  Delete "$0\log.txt"
  RMDir "$0"
done:
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
