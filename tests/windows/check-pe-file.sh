#!/usr/bin/env bash
# Checks the built Kvirl.exe as a Windows program that is handed out on its own:
# - a 64-bit GUI program whose PE header asks for address space layout randomisation, with
#   64-bit addresses, and for data execution prevention, with the relocations ASLR needs;
# - its header names Windows 10 (10.0) as the system and subsystem version it is made for, as
#   its manifest does (which the resource test reads), and no manifest file lies beside it
#   that the loader would read instead;
# - it imports only DLLs that every Windows has, none of MinGW's or Qt's, and no DLL lies
#   beside it;
# - hardened as the Linux build is, where MinGW can: its stack protector's and fortified calls'
#   checks, which live in MinGW's libssp, are linked in;
# - stripped: no symbol table, no debugging sections.
#
#   check-pe-file.sh <Kvirl.exe> <objdump> <nm>
set -euo pipefail
exe=$1
objdump=$2
nm=$3

# Windows' own DLLs that a Qt Widgets program may import, all part of Windows 10, the oldest that
# Qt 6 runs on. msvcrt.dll is the C run time that Windows itself uses, and MinGW's programs with
# it; the api-ms-win-* names are Windows' API sets, which its loader maps onto its own DLLs.
windows_dlls=(
    api-ms-win-core-synch-l1-2-0.dll api-ms-win-core-winrt-l1-1-0.dll
    api-ms-win-core-winrt-string-l1-1-0.dll
    advapi32.dll authz.dll comdlg32.dll d3d11.dll d3d12.dll d3d9.dll dwmapi.dll dxgi.dll gdi32.dll
    imm32.dll kernel32.dll mpr.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll setupapi.dll
    shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll
    ws2_32.dll wtsapi32.dll
)

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

headers=$("$objdump" -p "$exe")
sections=$("$objdump" -h "$exe")

grep -Eq '^Magic[[:space:]]+020b' <<<"$headers" || fail "not a 64-bit (PE32+) file"
grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers" || fail "not a Windows GUI program"
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -Eq "^[[:space:]]+$flag\$" <<<"$headers" || fail "DllCharacteristics lack $flag"
done
for field in MajorOSystemVersion MajorSubsystemVersion; do
    grep -Eq "^${field}[[:space:]]+10\$" <<<"$headers" || fail "$field is not 10"
done
for field in MinorOSystemVersion MinorSubsystemVersion; do
    grep -Eq "^${field}[[:space:]]+0\$" <<<"$headers" || fail "$field is not 0"
done
[[ ! -e "$exe.manifest" ]] || fail "a manifest file beside the program: $exe.manifest"
grep -Eq '[[:space:]]\.reloc[[:space:]]' <<<"$sections" ||
    fail "no .reloc section: the loader could not move the program"

imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
[[ -n "$imports" ]] || fail "no imports read: objdump's output has changed"
for dll in $imports; do
    [[ " ${windows_dlls[*]} " == *" $dll "* ]] || fail "imports $dll, which is not Windows' own"
done
beside=$(find "$(dirname "$exe")" -maxdepth 1 -iname '*.dll')
[[ -z "$beside" ]] || fail "DLLs beside the program: $beside"

# Stripped, the program names no functions; the messages of libssp's failure handlers show that
# code calls them.
grep -q 'stack smashing detected' "$exe" || fail "no stack protector's check linked in"
grep -q 'buffer overflow detected' "$exe" || fail "no fortified call's check linked in"

grep -Eq '[[:space:]]\.debug' <<<"$sections" && fail "debugging sections left in"
symbols=$("$nm" "$exe" 2>&1)
[[ "$symbols" == *"no symbols"* ]] || fail "symbol table left in"

echo "$(basename "$exe"): $(stat -c %s "$exe") bytes, imports: ${imports//$'\n'/ }"
[[ $failures -eq 0 ]]
