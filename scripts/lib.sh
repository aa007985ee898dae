# Shared by scripts/run, scripts/test and scripts/bench. Source it; do not run it.

ZT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ZT_JOBS=$(nproc 2>/dev/null || echo 2)

# What building the program needs on Debian 12 (Qt 6.4) or Ubuntu 24.04 (the runtime talks to
# X11 through XCB, found with pkg-config), with a Chinese font so that its texts show.
ZT_BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev
    fonts-wqy-microhei)
# What the tests and the benchmarks build against besides: GoogleTest, and GMP, the peer
# they check and measure against.
ZT_TEST_BUILD_PACKAGES=(libgtest-dev libgmock-dev libgmp-dev)
# What the program needs to run: Qt's own texts (dialogs, standard buttons, edit menus) in
# Chinese.
ZT_RUN_PACKAGES=(qt6-translations-l10n)
# What scripts/test needs beyond building: the desktop-file validators, the tools that make
# and inspect the .deb (dpkg-shlibdeps is in dpkg-dev; CPack finds executables with file),
# the one clang-format the tree is formatted by (other versions lay out the same
# .clang-format differently), Clang (the tree is built with it too, since each compiler
# catches what the other lets through), and a virtual display with a window manager for the tests of
# what one does to the windows.
ZT_TEST_PACKAGES=(desktop-file-utils appstream dpkg-dev file clang-format-14 clang xvfb xauth openbox
    x11-utils xdotool)

# Installs the Debian packages that are missing. As root it uses apt-get; otherwise it
# prints the exact command to run and stops, so nothing is installed behind the user's back.
zt_require_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq &&
            apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
            echo "apt-get could not install: ${missing[*]}" >&2
            exit 1
        }
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# zt_build DIR [cmake options...]: configure (once) and build.
zt_build() {
    local dir=$1
    shift
    cmake -S "$ZT_ROOT" -B "$dir" "$@" >/dev/null || exit 1
    cmake --build "$dir" -j "$ZT_JOBS" || exit 1
}

# zt_build_program DIR [cmake options...]: configure (once) and build the program alone, its
# tests left out. The compiler's lines go to DIR/build.log and are shown only on a failure.
zt_build_program() {
    local dir=$1
    shift
    mkdir -p "$dir"
    local log=$dir/build.log
    { cmake -S "$ZT_ROOT" -B "$dir" -DZT_BUILD_TESTS=OFF "$@" &&
        cmake --build "$dir" -j "$ZT_JOBS" --target zuv-tarvo; } >"$log" 2>&1 || {
        tail -n 40 "$log" >&2
        echo "The build failed; all of its output is in $log" >&2
        exit 1
    }
}
