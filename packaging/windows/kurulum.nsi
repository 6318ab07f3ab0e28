; The setup program of the Windows build, made by scripts/build-windows.sh with makensis:
; a per-user install, no admin rights, into %LOCALAPPDATA%\Programs\KelmorBackup, a Start-menu
; shortcut and an entry in the user's installed-programs list. /S installs silently.
;
; The program writes ayarlar.ini and its log beside itself in a folder the user can write, and
; backups may be kept there too: the uninstaller deletes only the files this setup put there,
; by name, and the folder only when nothing else is left in it.
;
; Defined by the build (makensis -D...):
;   SURUM     the program's version (x.y)
;   DOSYALAR  folder of kur.nsh (File lines of dist/) and kaldir.nsh (the same files' Delete lines)
;   SIMGE     the program's .ico
;   CIKTI     the setup program to write
; The program is x86_64 only, and so is its setup: a 32-bit one would also need a Wine with
; 32-bit support to be tested here.
Target amd64-unicode

!ifndef SURUM
  !define EKSIK
!else ifndef DOSYALAR
  !define EKSIK
!else ifndef SIMGE
  !define EKSIK
!else ifndef CIKTI
  !define EKSIK
!endif
!ifdef EKSIK
  !error "SURUM, DOSYALAR, SIMGE and CIKTI must be defined (scripts/build-windows.sh)"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PROGRAM "KelmorBackup"
!define AD "Kelmor Yedekleme"
!define EXE "KelmorBackup.exe"
!define KALDIRICI "Kaldir.exe"
!define KALDIR_ANAHTARI "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"

Name "${AD}"
OutFile "${CIKTI}"
; Everything goes into the user's own folders and HKCU: no UAC prompt, no admin needed.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PROGRAM}"
; A second install (a newer version) goes where the first one is.
InstallDirRegKey HKCU "${KALDIR_ANAHTARI}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "${AD} ${SURUM}"

!define MUI_ICON "${SIMGE}"
!define MUI_UNICON "${SIMGE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

VIProductVersion "${SURUM}.0.0"
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductName" "${AD}"
VIAddVersionKey /LANG=${LANG_TURKISH} "CompanyName" "Kelmor"
VIAddVersionKey /LANG=${LANG_TURKISH} "LegalCopyright" "Kelmor"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileDescription" "${AD} ${SURUM} kurulumu"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileVersion" "${SURUM}"
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductVersion" "${SURUM}"

; A running program's executable cannot be replaced or deleted: say so instead of leaving a
; half-replaced or half-removed folder behind. Windows refuses to open a running image for
; writing; Wine 8 does not, so the Wine test cannot show this check.
!macro ProgramKapaliMi
  ${If} ${FileExists} "$INSTDIR\${EXE}"
    ClearErrors
    FileOpen $0 "$INSTDIR\${EXE}" a
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "${AD} şu anda açık. Programı kapatıp yeniden deneyin." /SD IDOK
      Abort
    ${EndIf}
    FileClose $0
  ${EndIf}
!macroend

Section "Program"
  !insertmacro ProgramKapaliMi
  ; Over an earlier install (a newer version), its own uninstaller first takes its files away,
  ; in place (_?=) and waited for: a file the new version no longer has would otherwise stay,
  ; unknown to the new uninstaller, and keep the folder for ever. The user's files stay as ever.
  ${If} ${FileExists} "$INSTDIR\${KALDIRICI}"
    ExecWait '"$INSTDIR\${KALDIRICI}" /S _?=$INSTDIR'
  ${EndIf}
  !include "${DOSYALAR}/kur.nsh"
  ; The shortcut starts the program in its own folder.
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${KALDIRICI}"
  CreateShortcut "$SMPROGRAMS\${AD}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "DisplayName" "${AD}"
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "DisplayVersion" "${SURUM}"
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "Publisher" "Kelmor"
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "UninstallString" '"$INSTDIR\${KALDIRICI}"'
  WriteRegStr HKCU "${KALDIR_ANAHTARI}" "QuietUninstallString" '"$INSTDIR\${KALDIRICI}" /S'
  WriteRegDWORD HKCU "${KALDIR_ANAHTARI}" "NoModify" 1
  WriteRegDWORD HKCU "${KALDIR_ANAHTARI}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${KALDIR_ANAHTARI}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro ProgramKapaliMi
  !include "${DOSYALAR}/kaldir.nsh"
  Delete "$INSTDIR\${KALDIRICI}"
  ; Without /r: a folder that still holds the settings, logs or backups stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${AD}.lnk"
  DeleteRegKey HKCU "${KALDIR_ANAHTARI}"
SectionEnd
