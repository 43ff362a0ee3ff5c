# Shared by the scripts for the browser build. Source it after common.sh; it
# defines the orvanth_web_ functions below.

# orvanth_web_packages: the Debian packages of both builds, and npm, which
# Debian's nodejs leaves to a package of its own.
orvanth_web_packages() {
    orvanth_install_packages "$ORVANTH_ROOT/scripts/packages.txt" \
        "$ORVANTH_ROOT/scripts/packages-web.txt" || return 1
    command -v npm >/dev/null 2>&1 && return 0
    printf 'npm\n' >"${TMPDIR:-/tmp}/orvanth-npm.txt"
    orvanth_install_packages "${TMPDIR:-/tmp}/orvanth-npm.txt"
}

# orvanth_web_build: the page in build-web/page (cmake --preset web).
orvanth_web_build() {
    (cd "$ORVANTH_ROOT" && cmake --preset web >/dev/null &&
        cmake --build --preset web -j "$(orvanth_jobs)") || {
        echo "the browser build failed" >&2
        return 1
    }
}

# orvanth_web_node_modules: puppeteer-core as package-lock.json pins it, in
# tests/web/node_modules; no browser is downloaded.
orvanth_web_node_modules() {
    local dir=$ORVANTH_ROOT/tests/web
    [ -d "$dir/node_modules/puppeteer-core" ] && return 0
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || {
        echo "npm could not install puppeteer-core" >&2
        return 1
    }
}
