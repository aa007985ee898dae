#!/usr/bin/env bash
# check_packaging.sh CHECK BUILD_DIR CONFIG SOURCE_DIR APP_ID VERSION "ICON_SIZES"
#   install   cmake --install into a scratch prefix: every file where a desktop looks for it
#   validate  desktop-file-validate and appstreamcli on the installed files
#   deb       cpack -G DEB and a look inside the package
# Exits 77 (skipped) when the tools a check needs are missing.
set -u
check=$1 build=$2 config=$3 source=$4 id=$5 version=$6
read -r -a sizes <<<"$7"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
skip() {
    echo "SKIPPED: $*"
    exit 77
}
have() { command -v "$1" >/dev/null 2>&1; }

# The screenshots the metainfo names: web addresses at the homepage, of pictures the package
# ships as well.
metainfo_source="$source/packaging/$id.metainfo.xml"
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo_source")
mapfile -t screenshot_urls < <(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo_source")
screenshots=()
for url in "${screenshot_urls[@]}"; do
    screenshots+=("share/doc/zuv-tarvo/screenshots/${url##*/}")
done

# The files every install must hold, relative to the prefix.
expected=(bin/zuv-tarvo "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg" "${screenshots[@]}")
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done

install_tree() {
    prefix="$scratch/usr"
    # A DESTDIR from the caller's environment would send the files elsewhere.
    env -u DESTDIR cmake --install "$build" --config "$config" --prefix "$prefix" >/dev/null ||
        { echo "FAIL: cmake --install" >&2; exit 1; }
}

check_install() {
    install_tree
    local file
    for file in "${expected[@]}"; do
        [ -s "$prefix/$file" ] || fail "not installed: $file"
    done
    [ -x "$prefix/bin/zuv-tarvo" ] || fail "bin/zuv-tarvo is not executable"

    # A menu shows the icon of the size it asks for, so each PNG must really be that size.
    if have file; then
        for size in "${sizes[@]}"; do
            local png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
            [ -f "$png" ] || continue
            file -b "$png" | grep -q "PNG image data, $size x $size," ||
                fail "${size}x${size} icon is $(file -b "$png")"
        done
    fi

    [ ${#screenshot_urls[@]} -gt 0 ] || fail "metainfo names no screenshot"
    for url in "${screenshot_urls[@]}"; do
        [ "$url" = "${homepage}screenshots/${url##*/}" ] ||
            fail "screenshot $url is not in ${homepage}screenshots/"
    done
    if have file; then
        for file in "${screenshots[@]}"; do
            [ -f "$prefix/$file" ] || continue
            file -b "$prefix/$file" | grep -q "^PNG image data" || fail "$file is not a PNG"
        done
    fi

    # The validators accept any names; only these lines tie the entry, the icon theme, the
    # executable and the metainfo together.
    local desktop="$prefix/share/applications/$id.desktop"
    local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
    grep -qsxF "Icon=$id" "$desktop" || fail "desktop entry does not name the icon $id"
    grep -qsxF "Exec=zuv-tarvo" "$desktop" || fail "desktop entry does not start zuv-tarvo"
    grep -qsF "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
    grep -qsF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not launch $id.desktop"

    # Versions written by hand outside CMake must follow project(VERSION).
    grep -qsF "<release version=\"$version\"" "$metainfo" ||
        fail "metainfo has no release $version"
    local rc="$source/packaging/windows/zuv-tarvo.rc" numeric
    numeric="${version//./, }, 0"
    grep -qsxF "FILEVERSION $numeric" "$rc" || fail "zuv-tarvo.rc FILEVERSION is not $numeric"
    grep -qsxF "PRODUCTVERSION $numeric" "$rc" || fail "zuv-tarvo.rc PRODUCTVERSION is not $numeric"
    [ "$(grep -cF "\"$version\"" "$rc")" -eq 2 ] ||
        fail "zuv-tarvo.rc FileVersion and ProductVersion strings are not \"$version\""
}

check_validate() {
    have desktop-file-validate || have appstreamcli ||
        skip "neither desktop-file-validate nor appstreamcli is installed"
    install_tree
    if have desktop-file-validate; then
        desktop-file-validate "$prefix/share/applications/$id.desktop" ||
            fail "desktop-file-validate"
    else
        echo "desktop-file-validate is not installed: desktop entry not validated"
    fi
    if have appstreamcli; then
        local metainfo="$prefix/share/metainfo/$id.metainfo.xml" report others
        appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate --no-net"
        # Two checks fetch the addresses the metainfo names, url-not-reachable and
        # screenshot-image-not-found: they need the network, and fail without it (or before
        # the homepage is up). Every other finding of the full validation is a failure.
        report=$(appstreamcli validate "$metainfo" 2>&1)
        others=$(grep -E '^[EW]: ' <<<"$report" |
            grep -vE ': (url-not-reachable|screenshot-image-not-found)$' || true)
        if [ -n "$others" ]; then
            echo "$report"
            fail "appstreamcli validate: $others"
        elif grep -qE '^[EW]: ' <<<"$report"; then
            echo "appstreamcli validate: only the checks that need the network failed:"
            grep -E '^[EW]: ' <<<"$report"
        fi
    else
        echo "appstreamcli is not installed: metainfo not validated"
    fi
}

check_deb() {
    local tool
    for tool in cpack dpkg-deb dpkg-shlibdeps file; do
        have "$tool" || skip "$tool is not installed"
    done
    cpack -G DEB --config "$build/CPackConfig.cmake" -C "$config" -B "$scratch/deb" \
        >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; return; }
    local debs=("$scratch"/deb/zuv-tarvo_"$version"_*.deb)
    [ -f "${debs[0]}" ] || { fail "no zuv-tarvo_${version}_ARCH.deb made"; return; }

    local listing file
    listing=$(dpkg-deb -c "${debs[0]}" | awk '{print $NF}')
    for file in "${expected[@]}"; do
        grep -qxF "./usr/$file" <<<"$listing" || fail "package lacks /usr/$file"
    done
    # Without dpkg-shlibdeps' findings the package would install on a machine without Qt.
    dpkg-deb -f "${debs[0]}" Depends | grep -q "libqt6widgets6" ||
        fail "package does not depend on Qt's widgets library: $(dpkg-deb -f "${debs[0]}" Depends)"
    dpkg-deb -f "${debs[0]}" Depends | grep -q "qt6-translations-l10n" ||
        fail "package does not depend on Qt's translations: $(dpkg-deb -f "${debs[0]}" Depends)"
}

case $check in
install) check_install ;;
validate) check_validate ;;
deb) check_deb ;;
*) echo "unknown check: $check" >&2; exit 2 ;;
esac

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "packaging $check: all good"
