#!/usr/bin/env bash
# Checks what the Windows program needs at run time: a GUI-subsystem program
# whose only DLLs are the system's own (kernel, user interface, GDI, OpenGL,
# GLU and the C runtime), with no SDL, fontconfig or FreeType linked in.
#
#   check_imports.sh OBJDUMP PROGRAM.exe
set -u
[ $# -eq 2 ] || { echo "usage: check_imports.sh OBJDUMP PROGRAM.exe" >&2; exit 2; }
objdump=$1 exe=$2
headers=$("$objdump" -p "$exe") || { echo "FAIL cannot read $exe" >&2; exit 1; }
status=0

dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr -d '\r')
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
[ -n "$dlls" ] || { echo "FAIL no imports found"; status=1; }
while IFS= read -r dll; do
    [ -n "$dll" ] || continue
    case "$(tr '[:upper:]' '[:lower:]' <<<"$dll")" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | msvcrt.dll | ucrtbase.dll | \
        api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *) echo "FAIL imports $dll, which is not a system DLL"; status=1 ;;
    esac
done <<<"$dlls"

if ! grep -q 'Subsystem[[:space:]]*0*2[[:space:]]*(Windows GUI)' <<<"$headers"; then
    echo "FAIL not a GUI-subsystem program"
    status=1
fi
if "$objdump" -t "$exe" 2>/dev/null | grep -qE '\b(SDL_[A-Za-z]+|Fc[A-Z][A-Za-z]+|FT_[A-Z][A-Za-z_]+)$'; then
    echo "FAIL SDL, fontconfig or FreeType code is linked in"
    status=1
fi
[ "$status" -eq 0 ] && echo "ok: GUI program importing system DLLs only"
exit "$status"
