# Shared by the scripts: installs the Debian packages listed in scripts/packages.txt
# that are not installed yet (apt-get as root, sudo otherwise), and contains a
# run. Source it; it defines ORVANTH_ROOT and the orvanth_ functions below.

ORVANTH_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

orvanth_missing_packages() {
    local list=$1 pkg
    for pkg in $(grep -v '^\s*#' "$list" | awk 'NF {print $1}'); do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            printf '%s\n' "$pkg"
    done
}

# orvanth_install_packages [LIST...]: every missing package of the given lists
# (scripts/packages.txt when none is given).
orvanth_install_packages() {
    local lists=("$@") missing=()
    [ ${#lists[@]} -gt 0 ] || lists=("$ORVANTH_ROOT/scripts/packages.txt")
    local list
    for list in "${lists[@]}"; do
        mapfile -t -O "${#missing[@]}" missing < <(orvanth_missing_packages "$list")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        "${missing[@]}" || return 1
}

orvanth_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    [ "$n" -gt 8 ] && n=8
    echo "$n"
}

# orvanth_contained SCRIPT [ARGS...]: runs the rest of SCRIPT under
# scripts/contain.py (bubblewrap), so that nothing it starts outlives it,
# unless it is so already (scripts/test holds its whole run). Call it as
#   orvanth_contained "$root/path/of/the/script" "$@"
orvanth_contained() {
    [ -n "${ORVANTH_CONTAINED:-}" ] && return 0
    command -v bwrap >/dev/null || orvanth_install_packages <(echo bubblewrap) || return 1
    ORVANTH_CONTAINED=1 exec python3 "$ORVANTH_ROOT/scripts/contain.py" "$@"
}
