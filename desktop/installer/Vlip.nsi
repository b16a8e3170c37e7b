; Vlip's installer, made by makensis (cmake --build build/windows --target installer). It
; installs for the current user alone, without administrator rights, into
; %LOCALAPPDATA%\Programs\Vlip (or the folder given by /D=, or the folder of an earlier
; installation, which it upgrades in place): Vlip.exe, ReadMe.htm, Vlip.ini, the uninstaller, a
; Start-menu shortcut, the ".vlp" association (written by Vlip.exe /register) and the entry in
; Apps & features. /S installs silently.
;
; The uninstaller removes all of that again, the association through Vlip.exe /unregister. The
; user's settings beside the program (dVlip.dat, and Vlip.ini, which holds the default
; encryption string that sets enciphered with an empty string need) stay only when the user asks:
; the interactive uninstaller asks; a silent one (/S) removes them unless /KeepSettings is given.
;
; Given by the build with -D: VLIP_VERSION (four numbers), VLIP_SHORT_VERSION ("1.3"),
; VLIP_PUBLISHER, VLIP_FILES (the folder holding the three files to install), VLIP_ICON and
; VLIP_OUTFILE.

; A 64-bit installer for a 64-bit program: it also runs where Windows (or Wine) has no 32-bit
; subsystem.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\Vlip"
!define SHORTCUT "$SMPROGRAMS\Vlip.lnk"

Name "Vlip ${VLIP_SHORT_VERSION}"
OutFile "${VLIP_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vlip"
; An earlier installation is upgraded where it is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Vlip ${VLIP_SHORT_VERSION}"

VIProductVersion "${VLIP_VERSION}"
VIFileVersion "${VLIP_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Vlip"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VLIP_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VLIP_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Vlip ${VLIP_SHORT_VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${VLIP_PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${VLIP_PUBLISHER}"

!define MUI_ICON "${VLIP_ICON}"
!define MUI_UNICON "${VLIP_ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var KeepSettings

Section "Vlip"
  SetOutPath "$INSTDIR"
  File "${VLIP_FILES}\Vlip.exe"
  File "${VLIP_FILES}\ReadMe.htm"
  ; A Vlip.ini already there may hold the user's own default encryption string: an upgrade keeps
  ; it.
  SetOverwrite off
  File "${VLIP_FILES}\Vlip.ini"
  SetOverwrite on
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortCut "${SHORTCUT}" "$INSTDIR\Vlip.exe" "" "$INSTDIR\Vlip.exe" 0
  ; The association comes from the program itself, so that its values are written in one place.
  ExecWait '"$INSTDIR\Vlip.exe" /register' $0
  ${If} $0 != 0
    DetailPrint "The .vlp association could not be written (exit code $0)."
  ${EndIf}

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vlip ${VLIP_SHORT_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VLIP_VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${VLIP_PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Vlip.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  StrCpy $KeepSettings 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/KeepSettings" $R1
  ${IfNot} ${Errors}
    StrCpy $KeepSettings 1
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; First, while the program is still there to do it.
  ExecWait '"$INSTDIR\Vlip.exe" /unregister' $0
  ${If} $0 != 0
    DetailPrint "Some of the .vlp association could not be removed (exit code $0)."
  ${EndIf}

  Delete "$INSTDIR\Vlip.exe"
  Delete "$INSTDIR\ReadMe.htm"
  Delete "$INSTDIR\Uninstall.exe"
  ${If} $KeepSettings == 0
  ; "No" is the default: the settings stay only when the user asks for it.
  ${AndIf} ${Cmd} `MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Keep your Vlip settings (dVlip.dat and Vlip.ini)?$\r$\n$\r$\nThey stay in $INSTDIR." /SD IDNO IDNO`
    Delete "$INSTDIR\dVlip.dat"
    Delete "$INSTDIR\dVlip.dat.new"  ; what a save cut short leaves beside it
    Delete "$INSTDIR\Vlip.ini"
  ${EndIf}
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; A user's first per-user installation creates the list itself; when Vlip's entry was its
  ; last one, the empty list goes too, so the registry is as it was before.
  DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
  ; Only when empty: whatever else the user keeps there stays.
  RMDir "$INSTDIR"
SectionEnd
