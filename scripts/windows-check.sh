#!/usr/bin/env bash
# Compile-only check of the shell against the real Windows headers: every
# source of app/ is compiled with the MinGW-w64 cross compiler and the
# program's warning flags, warnings as errors, and nothing is linked. Passing
# means app/ uses no name that only our own Linux declarations provide.
#
#   scripts/windows-check.sh          exits 0 when every file compiles
#
# A source still waiting for its code ("// (to be written)") is skipped; the
# headers are always checked, each on its own and all together.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cxx=
for c in x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix; do
    command -v "$c" >/dev/null && { cxx=$c; break; }
done
if [ -z "$cxx" ]; then
    echo "windows-check: x86_64-w64-mingw32-g++ not found (Debian: g++-mingw-w64-x86-64)" >&2
    exit 1
fi

flags=(-std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -ffp-contract=off -I "$root")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checked=0 failed=0
check() {
    local what=$1
    shift
    if "$cxx" "${flags[@]}" "$@" 2>"$scratch/err"; then
        echo "ok    $what"
    else
        echo "FAIL  $what"
        sed 's/^/      /' "$scratch/err"
        failed=$((failed + 1))
    fi
    checked=$((checked + 1))
}

all="$scratch/all_headers.cpp"
: >"$all"
for h in "$root"/app/*.h; do
    name=${h#"$root"/}
    printf '#include "%s"\n' "$name" >"$scratch/one.cpp"
    printf '#include "%s"\n' "$name" >>"$all"
    check "$name" "$scratch/one.cpp"
done
check "app/*.h together" "$all"

for src in "$root"/app/*.cpp; do
    name=${src#"$root"/}
    if ! grep -qv '^[[:space:]]*\(// (to be written)\)\?[[:space:]]*$' "$src"; then
        echo "skip  $name (not written yet)"
        continue
    fi
    check "$name" "$src"
done

# The shell reaches the platform only through platform/win32.h.
if grep -nE '#[[:space:]]*include[[:space:]]*[<"](SDL|fontconfig|ft2build|freetype)' \
    "$root"/app/*.h "$root"/app/*.cpp; then
    echo "FAIL  app/ includes SDL, fontconfig or FreeType"
    failed=$((failed + 1))
fi

echo "windows-check: $checked checked, $failed failed ($cxx)"
[ "$failed" -eq 0 ]
