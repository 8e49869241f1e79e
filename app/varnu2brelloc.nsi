; The Windows installer: a per-user install without administrator rights, under
; %LOCALAPPDATA%\Programs, with a Start-menu shortcut and an uninstaller registered for the
; user. /S installs or uninstalls silently.
;
; The command line's varnu2brelloc-cli.exe goes beside the program; PATH is left as it is
; (an installer that rewrites it can cut a long one short).
; Beside the programs go the README, the licence and the third-party notices; the licence
; is shown first, as the page the user agrees to.
;
; makensis -DVERSION=1.0.0 -DHOMEPAGE=https://... -DPROGRAM=varnu2brelloc.exe -DCLI=varnu2brelloc-cli.exe
;          -DICON=varnu2brelloc.ico -DLICENSE=LICENSE.txt -DREADME=README.txt -DREADME_NAME=README.txt
;          -DNOTICES=THIRD-PARTY-NOTICES.txt -DOUTFILE=varnu2brelloc-1.0.0-setup.exe varnu2brelloc.nsi

Unicode true
!include "FileFunc.nsh"
Target amd64-unicode
SetCompressor /SOLID lzma
; No file times in the installer: the same commit gives the same bytes, and the installed
; files carry the time they were installed.
SetDateSave off
ManifestDPIAware false
RequestExecutionLevel user

!define TITLE "varnu to brelloc"
!define KEY "varnu2brelloc"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${KEY}"
!define SHORTCUT "$SMPROGRAMS\${TITLE}.lnk"
!define PUBLISHER "The varnu2brelloc developers"
!define COPYRIGHT "Copyright (c) 2026 ${PUBLISHER}"

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${KEY}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${TITLE} ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"

; The version resource, with the same names as the programs' own.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${TITLE} setup"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "InternalName" "${KEY}-setup"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${KEY}-${VERSION}-setup.exe"

LicenseData "${LICENSE}"
LicenseForceSelection checkbox

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; Started from the uninstall entry, the uninstaller runs from a copy of itself in
; %TEMP%\~nsuN.tmp, so that it can remove the folder it was installed in; the copy cannot
; remove itself while it runs, and NSIS leaves it for Windows to remove at the next restart.
; A hidden command removes the copy and its folder (an empty one: nothing else) as soon as
; the copy has ended, trying for a minute.
Function un.RemoveCopy
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $2 $1 4
  StrCmp $0 $TEMP 0 done
  StrCmp $2 "~nsu" 0 done
  SetOutPath $TEMP
  ; Written so that Wine's cmd reads it too: no @ before the bracket, a space before it ends.
  ExecShell "" "$SYSDIR\cmd.exe" '/d /q /c for /l %i in (1,1,60) do ( del /f /q "$EXEDIR\$EXEFILE" & rmdir "$EXEDIR" & if exist "$EXEDIR" ping -n 2 127.0.0.1 >nul )' SW_HIDE
done:
FunctionEnd

Function un.onGUIEnd
  Call un.RemoveCopy
FunctionEnd

Function un.onUninstSuccess
  IfSilent 0 +2
  Call un.RemoveCopy
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=${KEY}.exe" "${PROGRAM}"
  File "/oname=${KEY}-cli.exe" "${CLI}"
  ; The MIT licence asks for its notice to go with every copy, and so do those of what the
  ; programs hold.
  File "/oname=LICENSE.txt" "${LICENSE}"
  File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES}"
  File "/oname=${README_NAME}" "${README}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${KEY}.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${KEY}.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  ; What Apps shows as the size: the installed folder, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\${KEY}.exe"
  Delete "$INSTDIR\${KEY}-cli.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\${README_NAME}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
