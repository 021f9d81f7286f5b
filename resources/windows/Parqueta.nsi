; The setup program of Parqueta for 64-bit Windows.
;
; It puts Parqueta.scr into System32, because the Screen Saver Settings list
; shows the .scr files found there; the README and the uninstaller go into a
; folder of their own (Program Files\Parqueta, or where the installation it
; replaces is), with an entry in Add/Remove Programs. An option, on unless /NOSELECT is given, makes Parqueta the
; current screen saver.
;
; Built by the CMake target parqueta-setup, which defines VERSION (a.b.c.d),
; SCR (the 64-bit Parqueta.scr), README (README.txt), ICON (Parqueta.ico) and
; OUTFILE (the setup program to write).
;
;   Parqueta-Setup-<version>-x64.exe [/S] [/NOSELECT] [/D=folder]
;   uninstall.exe [/S] [_?=folder]   (the folder it is in: the command waits
;                                      for the end and gives the status)
;
; Exit status of both: 0 done; 1 cancelled by the user; 2 failed (the reason
; is shown, or only logged when silent), with nothing changed by this run;
; 740 (ERROR_ELEVATION_REQUIRED) when not run as an administrator. The setup
; also: 3 installed, but the saver could not be chosen because another
; account (an administrator's, typed in at the elevation prompt) runs it than
; the desktop's user; the finish page tells the user to choose it.

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUCT "Parqueta Screensaver"
!define PUBLISHER "Parqueta Studio"
!define WEBSITE "http://parqueta.example/"
!define SCR_NAME "Parqueta.scr"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Parqueta"
!define DESKTOP_KEY "Control Panel\Desktop"
!define ERROR_ELEVATION_REQUIRED 740
; The user's record of ScreenSaveActive before the setup set it, kept in the
; user's own settings (each account that chose Parqueta has its own), and the
; record's word for "there was no such value". Versions up to 1.1 kept one
; record in the entry (HKLM), read only when a user has none of their own.
!define USER_KEY "Software\Parqueta"
!define ACTIVE_BEFORE "ScreenSaveActiveBefore"
!define NO_VALUE "(none)"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Parqueta"
; An upgrade goes where the installation it replaces is, unless /D says
; otherwise (/D overrides this as it does InstallDir).
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written ends the installation instead of being skipped.
AllowSkipFiles off

; Set by FinishPageText when the page is shown.
Var FinishText

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_COMPONENTSPAGE_TEXT_TOP "Parqueta.scr goes into $SYSDIR, where the screen saver settings list it, and its README and uninstaller into $INSTDIR. Click Install to start."
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Options:"
; The finish page starts nothing: whatever it started would run with the
; administrator's rights this program runs with (an editor with them opens and
; saves any file), and a program cannot be started as the desktop's user from
; here without a plug-in; it names where the README is instead.
!define MUI_FINISHPAGE_TEXT "$FinishText"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_PRE FinishPageText
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

; 1 when the saver could not be chosen for the desktop's user (see
; DesktopUserDiffers): the finish page and the exit status say so.
Var ChoiceLeftToUser
!define EXIT_CHOOSE_YOURSELF 3
!define CHOOSE_YOURSELF "Parqueta was installed, but this setup ran as another account than yours, so it could not choose it for you: open the Screen Saver Settings and choose Parqueta."

; OUT: the text the current session gives for WTS_INFO_CLASS CLASS, "" when
; it gives none.
!macro SessionText CLASS OUT
  StrCpy ${OUT} ""
  System::Call 'wtsapi32::WTSQuerySessionInformationW(p 0, i -1, i ${CLASS}, *p .R1, *i .R2) i .R3'
  ${If} $R3 != 0
    System::Call '*$R1(&w${NSIS_MAX_STRLEN} .s)'
    Pop ${OUT}
    System::Call 'wtsapi32::WTSFreeMemory(p $R1)'
  ${EndIf}
!macroend

; Whether an earlier installation was there when this one started: a failed
; run then leaves that one as it was instead of removing its files.
Var Upgrade
; The folder of the installation this one replaces, emptied once the new one
; is in place elsewhere: its uninstaller would remove the live .scr.
Var PreviousFolder

; Setup and uninstaller both write System32 and HKLM.
!macro RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Run this program as an administrator: it writes to $SYSDIR." /SD IDOK
    SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    Quit
  ${EndIf}
!macroend

; Both programs are 64-bit, so Windows neither redirects $SYSDIR to SysWOW64
; nor HKLM\Software to WOW6432Node for them; saying so explicitly keeps the
; 64-bit places should the script ever be built for x86.
!macro UseNativeViews
  ${DisableX64FSRedirection}
  SetRegView 64
!macroend

; Shows (or, when silent, only logs) why the installation failed and ends it
; (status 2); .onInstFailed then takes back what this run added.
!macro InstallFailed WHAT
  DetailPrint "Failed: ${WHAT}"
  MessageBox MB_OK|MB_ICONSTOP "Parqueta could not be installed: ${WHAT}." /SD IDOK
  Abort
!macroend

Function FinishPageText
  StrCpy $FinishText "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nIts README is $INSTDIR\README.txt."
  ${If} $ChoiceLeftToUser == 1
    StrCpy $FinishText "${CHOOSE_YOURSELF}$\r$\n$\r$\nIts README is $INSTDIR\README.txt."
  ${EndIf}
  StrCpy $FinishText "$FinishText$\r$\n$\r$\nClick Finish to close Setup."
FunctionEnd

Function .onInstSuccess
  ${If} $ChoiceLeftToUser == 1
    SetErrorLevel ${EXIT_CHOOSE_YOURSELF}
  ${EndIf}
FunctionEnd

; Called after an Abort above and after a file that could not be written.
Function .onInstFailed
  !insertmacro UseNativeViews
  ${If} $Upgrade == ""
    Delete "$SYSDIR\${SCR_NAME}"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${ElseIf} $PreviousFolder != ""
  ${AndIf} $PreviousFolder != $INSTDIR
    ; The entry still names the earlier folder: nothing in the new one.
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
FunctionEnd

; A folder this run created outside Program Files (under C:\ it inherits
; "Authenticated Users: Modify") gets Program Files' rights before anything is
; written into it: otherwise any user could replace the uninstaller that an
; administrator later runs. Inheritance off; Administrators and SYSTEM full
; control, Users read and run; by well-known SID, as names are translated.
!macro RestrictCreatedFolder
  StrLen $R8 "$PROGRAMFILES64\"
  StrCpy $R7 "$INSTDIR" $R8
  ${If} $R7 != "$PROGRAMFILES64\"
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$INSTDIR" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
    Pop $R7
    ${If} $R7 != 0
      !insertmacro InstallFailed "the rights of $INSTDIR could not be restricted (icacls: $R7)"
    ${EndIf}
  ${EndIf}
!macroend

Section "-Parqueta" SecFiles
  ; The sections run on a thread of their own, and the file system
  ; redirection is a thread's setting.
  !insertmacro UseNativeViews

  SetOutPath "$SYSDIR"
  ClearErrors
  File "/oname=${SCR_NAME}" "${SCR}"
  ${If} ${Errors}
    !insertmacro InstallFailed "$SYSDIR\${SCR_NAME} could not be written"
  ${EndIf}

  StrCpy $R9 0
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    StrCpy $R9 1
  ${EndIf}
  ClearErrors
  CreateDirectory "$INSTDIR"
  ${If} $R9 == 1
    !insertmacro RestrictCreatedFolder
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=README.txt" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro InstallFailed "$INSTDIR could not be written"
  ${EndIf}

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=${SCR_NAME} /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  ClearErrors
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\${SCR_NAME},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  ; _?= runs the uninstaller in place, so the command ends when the
  ; uninstallation has and gives its status; without it the uninstaller
  ; starts a copy of itself from the temporary folder and returns at once.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} ${Errors}
    !insertmacro InstallFailed "the Add/Remove Programs entry could not be written"
  ${EndIf}

  ${If} $PreviousFolder != ""
  ${AndIf} $PreviousFolder != $INSTDIR
    Delete "$PreviousFolder\README.txt"
    Delete "$PreviousFolder\uninstall.exe"
    RMDir "$PreviousFolder"
  ${EndIf}
SectionEnd

; True (in $0 = 1) when the account this program runs as is not the one
; logged on to the desktop's session (user and domain of the session against
; the program's own); 0 when they are the same or the session does not say.
Function DesktopUserDiffers
  StrCpy $0 0
  !insertmacro SessionText 5 $1 ; WTSUserName
  !insertmacro SessionText 7 $2 ; WTSDomainName
  ${If} $1 == ""
    Return
  ${EndIf}
  System::Call 'advapi32::GetUserNameW(w .r3, *i ${NSIS_MAX_STRLEN}) i .r4'
  ReadEnvStr $5 USERDOMAIN
  ${If} $4 == 0
    Return
  ${EndIf}
  ${If} $1 != $3
  ${OrIf} $2 != $5
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; An older version's record, in the entry (in $0), when this user's saver is
; the installed Parqueta.scr, i.e. when that setup chose it for this user;
; "" otherwise. Another user's record is left for their uninstall.
Function OlderRecordIfOurs
  ClearErrors
  ReadRegStr $4 HKLM "${UNINSTALL_KEY}" "${ACTIVE_BEFORE}"
  ${If} ${Errors}
    StrCpy $0 ""
    Return
  ${EndIf}
  Call ChosenSaverIsOurs
  ${If} $0 == 1
    StrCpy $0 $4
  ${Else}
    StrCpy $0 ""
  ${EndIf}
FunctionEnd

; The full path, as the Screen Saver Settings write it themselves. What
; ScreenSaveActive was before is kept in the user's settings (once, so that
; installing again does not lose it), for the uninstaller to put back in the
; same account.
Section "Make Parqueta the current screen saver" SecSelect
  ; HKCU is the administrator's when another account elevated this run (its
  ; password typed in over the user's shoulder): choosing there would choose
  ; for nobody at this desktop.
  Call DesktopUserDiffers
  ${If} $0 == 1
    StrCpy $ChoiceLeftToUser 1
    DetailPrint "Not chosen: this setup runs as another account than the desktop's user"
    Return
  ${EndIf}
  ; $R6: the record made by this run (1), to take back when choosing fails;
  ; $R5: an older version's record (1) that became this user's.
  StrCpy $R6 0
  StrCpy $R5 0
  ClearErrors
  ReadRegStr $0 HKCU "${USER_KEY}" "${ACTIVE_BEFORE}"
  ${If} ${Errors}
    Call OlderRecordIfOurs
    ${If} $0 != ""
      StrCpy $R5 1
    ${Else}
      ClearErrors
      ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
      ${If} ${Errors}
        StrCpy $0 "${NO_VALUE}"
      ${EndIf}
    ${EndIf}
    StrCpy $R6 1
  ${EndIf}
  ClearErrors
  ${If} $R6 == 1
    WriteRegStr HKCU "${USER_KEY}" "${ACTIVE_BEFORE}" $0
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\${SCR_NAME}"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ${If} ${Errors}
    ${If} $R6 == 1
      DeleteRegValue HKCU "${USER_KEY}" "${ACTIVE_BEFORE}"
      DeleteRegKey /ifempty HKCU "${USER_KEY}"
    ${EndIf}
    !insertmacro InstallFailed "the screen saver setting could not be written"
  ${EndIf}
  ${If} $R5 == 1
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "${ACTIVE_BEFORE}"
  ${EndIf}
SectionEnd

; After the sections: it unselects one by its index.
Function .onInit
  !insertmacro RequireAdministrator
  !insertmacro UseNativeViews
  ReadRegStr $Upgrade HKLM "${UNINSTALL_KEY}" "UninstallString"
  ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NOSELECT" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecSelect}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro RequireAdministrator
FunctionEnd

; True (in $0 = 1) when the current screen saver is the installed Parqueta.scr,
; whether the setting holds its long path, its short (8.3) path or an
; environment variable. Must run while the file still exists.
!macro ChosenSaverIsOurs UN
Function ${UN}ChosenSaverIsOurs
  StrCpy $0 0
  ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $1 == ""
    Return
  ${EndIf}
  ExpandEnvStrings $1 $1
  ${If} $1 == "$SYSDIR\${SCR_NAME}"
    StrCpy $0 1
    Return
  ${EndIf}
  GetFullPathName /SHORT $2 "$1"
  GetFullPathName /SHORT $3 "$SYSDIR\${SCR_NAME}"
  ${If} $2 != ""
  ${AndIf} $2 == $3
    StrCpy $0 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ChosenSaverIsOurs ""
!insertmacro ChosenSaverIsOurs "un."

Section "Uninstall"
  !insertmacro UseNativeViews
  Call un.ChosenSaverIsOurs

  ; The .scr goes first: while the saver runs it cannot be deleted, and then
  ; nothing else is removed, so that the entry stays for another try.
  ClearErrors
  Delete "$SYSDIR\${SCR_NAME}"
  ${If} ${Errors}
  ${OrIf} ${FileExists} "$SYSDIR\${SCR_NAME}"
    DetailPrint "Failed: $SYSDIR\${SCR_NAME} could not be removed"
    MessageBox MB_OK|MB_ICONSTOP "$SYSDIR\${SCR_NAME} could not be removed; if the screen saver is running, end it and try again." /SD IDOK
    Abort
  ${EndIf}

  ; Another saver chosen since then stays chosen, with its ScreenSaveActive.
  ${If} $0 == 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ClearErrors
    ReadRegStr $1 HKCU "${USER_KEY}" "${ACTIVE_BEFORE}"
    ${If} ${Errors}
      ClearErrors
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "${ACTIVE_BEFORE}"
    ${EndIf}
    ${If} ${Errors}
      ; Chosen by hand, not by this setup: nothing to put back.
    ${ElseIf} $1 == "${NO_VALUE}"
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $1
    ${EndIf}
  ${EndIf}

  ; Only this account's record: another user's stays in their settings
  ; (Windows gives an elevated program no other user's HKCU).
  DeleteRegValue HKCU "${USER_KEY}" "${ACTIVE_BEFORE}"
  DeleteRegKey /ifempty HKCU "${USER_KEY}"

  ; Run in place (_?=), the uninstaller cannot delete itself: Windows does
  ; at the next start.
  Delete "$INSTDIR\README.txt"
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
