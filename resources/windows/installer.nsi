; The Windows installer, for the account that runs it and without administrator: the program
; into that user's own programs folder, the pages and the tune into a folder of the user's own,
; where the program saves; shortcuts that start it there; the uninstall entry in the user's
; part of the registry, so that it shows in Apps / Add or Remove Programs.
;   makensis -DEXE=<tintabel3.exe> -DGEN=<gen dir> -DOUT=<setup.exe> installer.nsi
;   (and -DPAGEMAKER=<tintabel3-page.exe>, the parent's page maker, a console program;
;   -DSHIPPED_TUNES="<sha256> ...", every tune a release shipped, lower-case hex)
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
; A silent run ends a running copy, waiting this long for each of its answers; past that it
; gives up with this exit code and says why in the log, where an administrator looks.
!define CLOSE_WAIT_MS 10000
!define EXIT_STILL_RUNNING 3
!define SETUP_LOG "$TEMP\${NAME} setup.log"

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
!include "WordFunc.nsh"
; The program's own look: its art beside the Finish pages, its name where the installer maker
; would put its own.
BrandingText "${NAME} ${VERSION}"
!define MUI_ICON "${GEN}\icons\TintabelIcon.ico"
!define MUI_UNICON "${GEN}\icons\TintabelIcon.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${GEN}\installer\side.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${GEN}\installer\side.bmp"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${NAME}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; Writes why a silent run gave up into the log and ends it with its exit code.
!macro GIVE_UP_STILL_RUNNING
  ${GetTime} "" "L" $5 $6 $7 $8 $9 $R8 $R9
  FileOpen $4 "${SETUP_LOG}" a
  FileSeek $4 0 END
  FileWrite $4 "$7-$6-$5 $9:$R8:$R9 $EXEFILE: ${NAME} is running and did not answer within ${CLOSE_WAIT_MS} ms, so nothing was changed (exit code ${EXIT_STILL_RUNNING}).$\r$\n"
  FileClose $4
  SetErrorLevel ${EXIT_STILL_RUNNING}
  Quit
!macroend

; Replacing or removing the program while it runs would leave it behind, or lose the page the
; child is colouring: it has to be quit first with its Quit button, which saves the page. OK
; brings it back to the screen as starting a second copy does (its window restored and in
; front) and waits until it has ended; Cancel ends the setup at once (exit code 2).
; A silent run cannot ask. It ends the program as Windows' installers do through the Restart
; Manager: the session-end messages (the program saves its page without a box and puts the
; display back), then the process is ended. A program that does not answer in time is left
; alone and the run gives up (GIVE_UP_STILL_RUNNING): ending it then would lose the page.
; The program holds its mutex for as long as it runs.
!macro WAIT_FOR_NO_RUNNING_COPY
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  StrCmp $0 0 none_running
  IfSilent 0 ask
  StrCpy $3 0
closing:
  FindWindow $1 "TINTABELWIN3"
  StrCmp $1 0 gone_or_starting
  ; WM_QUERYENDSESSION, then WM_ENDSESSION (TRUE), both with ENDSESSION_CLOSEAPP and
  ; SMTO_ABORTIFHUNG.
  System::Call 'user32::SendMessageTimeoutW(p r1, i 0x0011, p 0, p 1, i 2, i ${CLOSE_WAIT_MS}, *p .r2) p .r4'
  StrCmp $4 0 give_up
  System::Call 'user32::SendMessageTimeoutW(p r1, i 0x0016, p 1, p 1, i 2, i ${CLOSE_WAIT_MS}, *p .r2) p .r4'
  StrCmp $4 0 give_up
  System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r5)'
  System::Call 'kernel32::OpenProcess(i 0x00100001, i 0, i r5) p .r6'  ; SYNCHRONIZE, TERMINATE
  StrCmp $6 0 give_up
  System::Call 'kernel32::TerminateProcess(p r6, i 0)'
  System::Call 'kernel32::WaitForSingleObject(p r6, i ${CLOSE_WAIT_MS})'
  System::Call 'kernel32::CloseHandle(p r6)'
gone_or_starting:
  System::Call 'kernel32::CloseHandle(p r0)'
  Sleep 250
  IntOp $3 $3 + 250
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  StrCmp $0 0 none_running
  IntCmp $3 ${CLOSE_WAIT_MS} 0 closing
give_up:
  System::Call 'kernel32::CloseHandle(p r0)'
  !insertmacro GIVE_UP_STILL_RUNNING
ask:
  MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
    "${NAME} is running.$\n$\nChoose OK to go back to it, and quit it with its Quit button so that the page is saved: then this goes on." \
    IDOK wake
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


Function un.onInit
  SetShellVarContext current
  !insertmacro WAIT_FOR_NO_RUNNING_COPY
FunctionEnd

; The installer never runs elevated (above), so what it starts runs as the user too.
Function StartProgram
  SetOutPath "${PLAY}"
  Exec '"$INSTDIR\tintabel3.exe"'
FunctionEnd

; $1 = 1 when the file $0 is a tune some release shipped (its SHA-256 among SHIPPED_TUNES),
; else 0. Windows XP SP3 and later hash SHA-256 in their AES provider (PROV_RSA_AES).
Function IsShippedTune
  StrCpy $1 0
  IfFileExists $0 0 done
  System::Call 'kernel32::CreateFileW(w r0, i 0x80000000, i 1, p 0, i 3, i 0, p 0) i .r2'
  IntCmp $2 -1 done
  System::Call 'kernel32::GetFileSize(p r2, p 0) i .r3'
  ; No tune of ours is anywhere near 16 MB (nor empty).
  IntCmp $3 0 close close
  IntCmp $3 16777216 0 0 close
  System::Alloc $3
  Pop $4
  System::Call 'kernel32::ReadFile(p r2, p r4, i r3, *i .r5, p 0) i .r6'
  System::Call 'kernel32::CloseHandle(p r2)'
  IntCmp $5 $3 0 free free
  System::Call 'advapi32::CryptAcquireContextW(*p .r7, p 0, p 0, i 24, i 0xF0000000) i .r6'
  StrCmp $6 0 free
  System::Call 'advapi32::CryptCreateHash(p r7, i 0x800c, p 0, i 0, *p .r8) i .r6'
  StrCmp $6 0 release
  System::Call 'advapi32::CryptHashData(p r8, p r4, i r3, i 0) i .r6'
  StrCmp $6 0 destroy
  System::Alloc 32
  Pop $9
  System::Call 'advapi32::CryptGetHashParam(p r8, i 2, p r9, *i 32, i 0) i .r6'
  StrCmp $6 0 free_hash
  StrCpy $R0 ""
  StrCpy $R1 0
hex:
  IntOp $R2 $9 + $R1
  System::Call '*$R2(&i1 .R3)'
  IntOp $R3 $R3 & 0xFF
  IntFmt $R3 "%02x" $R3
  StrCpy $R0 "$R0$R3"
  IntOp $R1 $R1 + 1
  IntCmp $R1 32 0 hex
  ClearErrors
  ${WordFind} " ${SHIPPED_TUNES} " " $R0 " "E*" $R4
  IfErrors free_hash
  StrCpy $1 1
free_hash:
  System::Free $9
destroy:
  System::Call 'advapi32::CryptDestroyHash(p r8)'
release:
  System::Call 'advapi32::CryptReleaseContext(p r7, i 0)'
free:
  System::Free $4
  Goto done
close:
  System::Call 'kernel32::CloseHandle(p r2)'
done:
FunctionEnd

Section "${NAME}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${EXE}"
  File "${PAGEMAKER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A page that is there already holds the child's colouring: never replace it.
  SetOutPath "${PLAY}"
  SetOverwrite off
  File "${GEN}\pages\*.TB3"
  ; The tune is brought up to date when the one there is a tune some release shipped; one that
  ; somebody changed is kept.
  StrCpy $0 "${PLAY}\tintabel3.mid"
  Call IsShippedTune
  StrCmp $1 1 0 +2
  Delete $0
  File /nonfatal "${GEN}\music\tintabel3.mid"
  ; Every line of it a comment: the program as it always was, until a parent sets something.
  File "settings.ini"
  SetOverwrite on

  ; $OUTDIR is still the child's folder: the shortcuts start the program there.
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0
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

Section "Desktop shortcut" SecDesktop
  SetOutPath "${PLAY}"  ; the shortcut starts the program in the child's folder
  CreateShortCut "$DESKTOP\${NAME}.lnk" "$INSTDIR\tintabel3.exe" "" "$INSTDIR\tintabel3.exe" 0
SectionEnd

; After the sections, whose flags it sets.
Function .onInit
  SetShellVarContext current
  ; /NODESKTOP: a silent install for many PCs without the desktop shortcut.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NODESKTOP" $R1
  IfErrors +2
  SectionSetFlags ${SecDesktop} 0
  !insertmacro WAIT_FOR_NO_RUNNING_COPY
FunctionEnd

Section "Uninstall"
  ; A copy started after the check above still holds its file: then nothing is removed, so
  ; that the Apps entry stays with the program.
  Delete "$INSTDIR\tintabel3.exe"
  IfFileExists "$INSTDIR\tintabel3.exe" 0 removed
    IfSilent 0 +2
    !insertmacro GIVE_UP_STILL_RUNNING
    MessageBox MB_OK|MB_ICONSTOP "${NAME} is running. Please quit it and uninstall again."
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
