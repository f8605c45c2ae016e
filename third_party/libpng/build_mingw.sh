#!/usr/bin/env bash
# Builds a static libpng for the mingw targets from Debian's own source package, so the
# Windows deliverables decode their PNG resources with the same, security-patched libpng as
# the Linux ones. zlib comes from Debian's libz-mingw-w64-dev.
#
#   third_party/libpng/build_mingw.sh <deps dir> <triplet>...
#
# Installs <deps dir>/<triplet>/{include,lib} (found by cmake/mingw-*.cmake) and keeps the
# unpacked source in <deps dir>/src; a second run with the same source version does nothing.
# Needs: dpkg-dev (dpkg-source), network access to the Debian mirrors named in
# /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list.
set -euo pipefail

SOURCE_PACKAGE=libpng1.6
LIBPNG_SOURCES=(png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c
    pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)

die() { echo "build_mingw.sh: error: $*" >&2; exit 1; }

[[ $# -ge 2 ]] || die "usage: build_mingw.sh <deps dir> <triplet>..."
deps=$(realpath -m "$1"); shift
mkdir -p "$deps"

# A private apt state with deb-src entries for the machine's own suites: the system's apt
# configuration and package lists stay untouched.
apt_dir=$deps/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

write_deb_src_entries() {
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    rm -f "$apt_dir/parts/"*
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -e $f ]] || continue
        # deb822: every stanza of Types: deb also gets a deb-src twin.
        awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
            > "$apt_dir/parts/$(basename "$f")"
    done
    : > "$apt_dir/sources.list"
    if [[ -e /etc/apt/sources.list ]]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >> "$apt_dir/sources.list"
    fi
    if ! grep -qs 'deb-src' "$apt_dir/sources.list" "$apt_dir/parts/"*; then
        die "no Debian package sources found in /etc/apt to derive deb-src entries from"
    fi
}

# The newest source version any suite offers; if its files cannot be fetched (a mirror that
# lags its index), the older ones are tried in turn.
fetch_source() {
    write_deb_src_entries
    apt-get -q "${apt_opts[@]}" update > "$apt_dir/update.log" 2>&1 ||
        { cat "$apt_dir/update.log" >&2; die "apt-get update of the deb-src entries failed"; }
    local versions
    versions=$(apt-cache "${apt_opts[@]}" showsrc "$SOURCE_PACKAGE" | sed -n 's/^Version: //p' |
        sort -u | sort -rV) || true
    [[ -n $versions ]] || die "no source package $SOURCE_PACKAGE in the deb-src indexes"
    local v
    mkdir -p "$deps/download"
    for v in $versions; do
        if (cd "$deps/download" &&
            apt-get -q "${apt_opts[@]}" source --download-only "$SOURCE_PACKAGE=$v") \
            > "$apt_dir/source.log" 2>&1; then
            echo "$v"
            return 0
        fi
    done
    cat "$apt_dir/source.log" >&2
    die "could not download any version of $SOURCE_PACKAGE ($versions)"
}

unpack_source() {
    local version=$1 dsc
    dsc=$(ls "$deps/download/${SOURCE_PACKAGE}_${version#*:}.dsc") || die "missing .dsc for $version"
    rm -rf "$deps/src/libpng.tmp"
    mkdir -p "$deps/src"
    dpkg-source --no-check -x "$dsc" "$deps/src/libpng.tmp" > "$apt_dir/unpack.log" 2>&1 ||
        { cat "$apt_dir/unpack.log" >&2; die "dpkg-source could not unpack $dsc"; }
    rm -rf "$deps/src/libpng"
    mv "$deps/src/libpng.tmp" "$deps/src/libpng"
    echo "$version" > "$deps/src/libpng.version"
}

build_for() {
    local triplet=$1 src=$deps/src/libpng
    local prefix=$deps/$triplet obj=$deps/obj/libpng-$triplet
    local stamp=$prefix/lib/libpng.version
    if [[ -e $stamp ]] && cmp -s "$stamp" "$deps/src/libpng.version"; then
        return 0
    fi
    local cc=$triplet-gcc-posix
    command -v "$cc" > /dev/null || cc=$triplet-gcc
    command -v "$cc" > /dev/null || die "$triplet-gcc not found (install gcc-mingw-w64)"
    [[ -e /usr/$triplet/include/zlib.h ]] || die "zlib for $triplet not found (install libz-mingw-w64-dev)"
    rm -rf "$obj" && mkdir -p "$obj" "$prefix/include/libpng16" "$prefix/lib"
    # The generic configuration libpng ships for builds without its configure step; no
    # hand-written SIMD paths, so the i686 library stays free of SSE code for the plain build.
    cp "$src/scripts/pnglibconf.h.prebuilt" "$obj/pnglibconf.h"
    printf '%s\n' "${LIBPNG_SOURCES[@]}" | xargs -P "$(nproc)" -I{} \
        "$cc" -O2 -g0 -DPNG_STATIC -I"$obj" -I"$src" -c "$src/{}" -o "$obj/{}.o" ||
        die "compiling libpng for $triplet failed"
    rm -f "$prefix/lib/libpng16.a"
    (cd "$obj" && "$triplet-ar" rcs "$prefix/lib/libpng16.a" "${LIBPNG_SOURCES[@]/%/.o}") ||
        die "archiving libpng for $triplet failed"
    local h
    for h in png.h pngconf.h; do cp "$src/$h" "$prefix/include/libpng16/"; done
    cp "$obj/pnglibconf.h" "$prefix/include/libpng16/"
    for h in png.h pngconf.h pnglibconf.h; do ln -sf "libpng16/$h" "$prefix/include/$h"; done
    cp "$deps/src/libpng.version" "$stamp"
}

# Fetch only when no source is unpacked yet: the cached build stays usable offline.
if [[ ! -e $deps/src/libpng.version || ! -d $deps/src/libpng ]]; then
    unpack_source "$(fetch_source)"
fi
for triplet in "$@"; do
    build_for "$triplet"
done
