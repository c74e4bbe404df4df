; The installer of Kvirl for 64-bit Windows, for all users of the machine: Kvirl.exe and the
; licence texts of the zip into Program Files\Kvirl, a Start-menu shortcut «Квирл» and an entry
; in Add/Remove Programs; its uninstaller takes all of it away again. make-installer.sh builds
; it with makensis, giving these:
;   OUT_FILE        the installer to write
;   STAGE           the unpacked zip: Kvirl.exe, LICENSE, licenses\*.txt
;   VERSION         the version users see, 1.00
;   PUBLISHER       who makes Kvirl, from LICENSE's copyright line
;   SIZE_KB         what the installed files take, for Add/Remove Programs
Unicode true
Target amd64-unicode
; The same inputs give the same installer: no file times are stored, so the installed files
; carry the time they were installed at.
SetDateSave off
SetCompressor /SOLID lzma
; Program Files and the all-users Start menu are writable only by administrators.
RequestExecutionLevel admin

!define PRODUCT "Квирл"
; One key for every version, so that installing again replaces the entry rather than adding one.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kvirl"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Kvirl"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}/Kvirl.exe"
    File "${STAGE}/LICENSE"
    SetOutPath "$INSTDIR\licenses"
    File "${STAGE}/licenses/*.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; Started from the shortcut, the program's working folder is its own.
    SetOutPath "$INSTDIR"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\Kvirl.exe" "" "$INSTDIR\Kvirl.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kvirl.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    ; There are no parts to choose and nothing to repair: installing again does that.
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\Kvirl.exe"
    Delete "$INSTDIR\LICENSE"
    Delete "$INSTDIR\licenses\*.txt"
    RMDir "$INSTDIR\licenses"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
