; The Windows installer: the two programs and the runner, a Start menu entry, the .vbc file type opening the window
; on the list, and an uninstaller that takes all of it away again. An administrator installs for
; every user (Program Files, HKLM) unless /CurrentUser is given; anyone else for themself
; (%LOCALAPPDATA%\Programs, HKCU). /S installs silently; /AllUsers asks for every user.
;
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder holding the programs> -DICON=mareldo.ico \
;            -DOUTFILE=setup.exe mareldo.nsi

; A 64-bit installer for the 64-bit programs.
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Mareldo"
!define PROGID "Mareldo.List"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mareldo"
; Where the install mode is noted, so that the uninstaller works on the same hive.
!define SETTINGS_KEY "Software\Mareldo\Install"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "Mode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "Folder"
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\mareldo.exe"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "PortugueseBR"

LangString LIST_TYPE ${LANG_ENGLISH} "Mareldo project list"
LangString LIST_TYPE ${LANG_PORTUGUESEBR} "Lista de projetos do Mareldo"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${NAME} installer"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Mareldo maintainers"

; Tells Explorer that file types changed, so that .vbc files show their new handler at once.
!macro NotifyFileTypes
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Function .onInit
    ; The programs are 64-bit: their registry entries belong to the 64-bit view.
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Mareldo"
    SetOutPath "$INSTDIR"
    File "${STAGE}\mareldo.exe"
    File "${STAGE}\mareldo-cli.exe"
    File "${STAGE}\mareldo-runner.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\mareldo.exe"

    ; The list file type: the window opens the list, its path in double quotes.
    WriteRegStr SHCTX "${CLASSES}\.vbc" "" "${PROGID}"
    WriteRegStr SHCTX "${CLASSES}\.vbc\OpenWithProgids" "${PROGID}" ""
    WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "$(LIST_TYPE)"
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\mareldo.exe,0"
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\mareldo.exe" "%1"'
    !insertmacro NotifyFileTypes

    WriteRegStr SHCTX "${SETTINGS_KEY}" "Mode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${SETTINGS_KEY}" "Folder" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${NAME}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mareldo.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${NAME}.lnk"

    ; The file type goes; .vbc keeps a handler another program gave it since.
    DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
    ReadRegStr $0 SHCTX "${CLASSES}\.vbc" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegValue SHCTX "${CLASSES}\.vbc" ""
    DeleteRegValue SHCTX "${CLASSES}\.vbc\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty SHCTX "${CLASSES}\.vbc\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "${CLASSES}\.vbc"
    !insertmacro NotifyFileTypes

    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey SHCTX "${SETTINGS_KEY}"
    DeleteRegKey /ifempty SHCTX "Software\Mareldo"

    Delete "$INSTDIR\mareldo.exe"
    Delete "$INSTDIR\mareldo-cli.exe"
    Delete "$INSTDIR\mareldo-runner.exe"
    ; The output log the programs write beside themselves when their folder is writable.
    Delete "$INSTDIR\saida.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Only an empty folder goes: files someone else put there stay.
    RMDir "$INSTDIR"
SectionEnd
