#!/usr/bin/env bash
# The Windows builds and their checks, from the same source as the Linux build:
#   build-win32: the shipped 32-bit DLLs (plain x87 build and the SSE2 build) and vsthost.exe;
#   build-win64: the same source as 64-bit DLLs and vsthost.exe, which run here under wine
#                (32-bit programs cannot run on these machines' kernels).
# Every DLL must export exactly VSTPluginMain and main, undecorated (cdecl on 32-bit), and
# import nothing but Windows' own DLLs; the plain 32-bit DLLs must hold no SSE code. Each
# 64-bit DLL is then loaded by vsthost.exe under wine: info, a short render, a bench, and an
# offscreen drawing of its editor when it has one.
#
# Quiet on success (one line per step and per DLL); on failure the reason and the end of the
# relevant log, exit status 1. Logs: build-deps/logs/.
#
# Debian 12 packages: cmake ninja-build (optional) g++-mingw-w64-i686 g++-mingw-w64-x86-64
#   binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 dpkg-dev
# Environment: JOBS (default: all cores), MIROX_WIN_DEPS (third-party builds, default
#   <tree>/build-deps; the toolchain files read the same variable).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
deps=${MIROX_WIN_DEPS:-$root/build-deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
export MIROX_WIN_DEPS=$deps
jobs=${JOBS:-$(nproc)}
logs=$deps/logs
mkdir -p "$logs"
started=$SECONDS
checks=0

# Deliverables that must exist whatever else the tree holds.
required_plugins=(Vardel_Pelvo_Head_v2_11 Vardel_Pelvo_Head_v2_11_SSE Zolvend_alpha Vardel_Torvig_v1.01 Zvn_Z70_0.6)
# Windows' own DLLs; anything else (libstdc++, libgcc, libwinpthread, zlib1, libpng...) would
# have to ship beside the plug-in, and hosts load plug-ins without it.
system_dlls="kernel32 user32 gdi32 msimg32 ole32 oleaut32 comdlg32 comctl32 advapi32 shell32
    shlwapi msvcrt winmm uxtheme dwmapi version imm32 gdiplus"
wine_timeout=120

say() { printf 'windows: %s\n' "$*"; }
fail() {
    printf '\nwindows: FAILED: %s\n' "$1" >&2
    if [[ -n ${2:-} && -f $2 ]]; then
        printf -- '--- last lines of %s:\n' "$2" >&2
        tail -n 40 "$2" >&2
    fi
    exit 1
}
passed() { checks=$((checks + 1)); }

# Runs a command with its output in logs/<name>.log; shows the log's end if it fails.
run_logged() {
    local name=$1; shift
    "$@" > "$logs/$name.log" 2>&1 || fail "$name: '$*' failed (full log: $logs/$name.log)" "$logs/$name.log"
}

check_tools() {
    local missing=() t
    local -A package_of=(
        [i686-w64-mingw32-g++-posix]=g++-mingw-w64-i686
        [x86_64-w64-mingw32-g++-posix]=g++-mingw-w64-x86-64
        [i686-w64-mingw32-objdump]=binutils-mingw-w64-i686
        [x86_64-w64-mingw32-objdump]=binutils-mingw-w64-x86-64
        [cmake]=cmake [dpkg-source]=dpkg-dev [timeout]=coreutils)
    for t in "${!package_of[@]}"; do
        command -v "$t" > /dev/null || missing+=("${package_of[$t]}")
    done
    for t in i686 x86_64; do
        [[ -e /usr/$t-w64-mingw32/lib/libz.a ]] || missing+=(libz-mingw-w64-dev)
    done
    wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
    [[ -x $wine && -x $wineserver ]] || missing+=(wine64)
    if ((${#missing[@]})); then
        fail "missing tools; install the Debian packages: $(printf '%s\n' "${missing[@]}" | sort -u | tr '\n' ' ')"
    fi
    generator=()
    command -v ninja > /dev/null && generator=(-G Ninja)
    return 0
}

build_tree() { # <arch> <build dir>
    local arch=$1 dir=$2 t0=$SECONDS
    if [[ -f $dir/CMakeCache.txt ]] && ! grep -q "mingw-$arch.cmake" "$dir/CMakeCache.txt"; then
        fail "$dir was configured without cmake/mingw-$arch.cmake; remove it and run again"
    fi
    run_logged "configure-$arch" cmake -S "$root" -B "$dir" "${generator[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMIROX_TESTS=OFF -DMIROX_BENCH=OFF -DMIROX_HOST_TOOLS=ON
    run_logged "build-$arch" cmake --build "$dir" -j "$jobs"
    local warnings
    warnings=$(grep -c 'warning:' "$logs/build-$arch.log" || true)
    say "$arch build done in $((SECONDS - t0)) s$( ((warnings)) && echo ", $warnings compiler warnings (see $logs/build-$arch.log)")"
}

# The libpng/zlib pair the GUI layer uses (the tree's configure has already found them
# through find_package(PNG)): a small round trip through both must link without runtime DLLs
# and, on 64-bit, run under wine.
build_png_check() { # <arch>
    local arch=$1 triplet=$1-w64-mingw32
    local exe=$deps/png-check-$arch.exe
    run_logged "png-check-$arch" "$triplet-gcc-posix" -O2 -Wall -Wextra -Werror \
        -I"$deps/$triplet/include" "$root/tools/ci/png_check.c" -o "$exe" \
        "$deps/$triplet/lib/libpng16.a" "/usr/$triplet/lib/libz.a" -static
    check_imports "$arch" "$exe"
}

objdump_for() { echo "$1-w64-mingw32-objdump"; }

check_exports() { # <arch> <dll>
    local arch=$1 dll=$2 names rvas
    names=$("$(objdump_for "$arch")" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
    [[ $names == "VSTPluginMain main " ]] ||
        fail "$arch $(basename "$dll") exports [${names% }], expected exactly [VSTPluginMain main] (undecorated)"
    # Both names must be the one function.
    rvas=$("$(objdump_for "$arch")" -p "$dll" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1/p' | sort -u)
    [[ $(wc -w <<< "$rvas") == 1 ]] ||
        fail "$arch $(basename "$dll"): VSTPluginMain and main point to different code ($rvas)"
    passed
}

check_imports() { # <arch> <file>
    local arch=$1 file=$2 dlls d bad=()
    dlls=$("$(objdump_for "$arch")" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    for d in $dlls; do
        local base=${d,,}
        base=${base%.dll}
        [[ " $(echo $system_dlls) " == *" $base "* ]] || bad+=("$d")
    done
    ((${#bad[@]} == 0)) ||
        fail "$arch $(basename "$file") needs DLLs that are not part of Windows: ${bad[*]} (all imports: $(echo $dlls)); link them statically"
    imports_of[$file]=$(echo $dlls)
    passed
}

disassembly() { "$(objdump_for "$1")" -d --no-show-raw-insn "$2"; }

# 32-bit only: the entry is cdecl (caller pops, so the function ends in a plain ret). The
# function is found by its export address, whatever its symbol is called.
check_cdecl() { # <dll>
    local dll=$1 headers base rva address body
    headers=$("$(objdump_for i686)" -p "$dll")
    base=$(awk '$1 == "ImageBase" {print $2}' <<< "$headers")
    rva=$(sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *[0-9]*\] \([0-9a-f]*\) Export RVA$/\1/p' <<< "$headers" |
        head -n 1)
    [[ -n $base && -n $rva ]] || fail "i686 $(basename "$dll"): no image base or export address found"
    address=$(printf '%08x' $((0x$base + 0x$rva)))
    # (awk reads to the end: an early exit would break the pipe under pipefail)
    body=$(disassembly i686 "$dll" | awk -v a="$address" '/^[0-9a-f]+ <.*>:$/ {p = ($1 == a); next} p')
    [[ -n $body ]] || fail "i686 $(basename "$dll"): no function at the export address $address to check"
    if grep -qE '[[:space:]]ret[lw]?[[:space:]]+\$' <<< "$body"; then
        fail "i686 $(basename "$dll"): VSTPluginMain pops its own arguments (stdcall); hosts call it cdecl"
    fi
    passed
}

# 32-bit only: the plain build must run on processors without SSE; the SSE build must use it.
check_float_model() { # <dll>
    local dll=$1 name xmm
    name=$(basename "$dll" .dll)
    # The linker places exception tables in .text; their bytes are data, not instructions.
    xmm=$(disassembly i686 "$dll" | awk '/^[0-9a-f]+ <.*>:$/ {fn = $2} /%xmm/ && fn != "<.gcc_except_table>:" {n[fn]++}
                                         END {for (f in n) print n[f], f}' | sort -rn)
    if [[ $name == *_SSE ]]; then
        [[ -n $xmm ]] || fail "i686 $name.dll holds no SSE code: the SSE2 flags did not reach it"
        float_model[$dll]="SSE2 code"
    else
        [[ -z $xmm ]] || fail "i686 $name.dll is the plain build but uses SSE registers in: $(head -n 5 <<< "$xmm" | tr '\n' ' ')"
        float_model[$dll]="no SSE code"
    fi
    passed
}

expected_plugins() {
    {
        printf '%s\n' "${required_plugins[@]}"
        grep -ho 'mirox_add_vst_plugin([^)]*OUTPUT [^ )]*' "$root"/plugins/*/CMakeLists.txt 2> /dev/null |
            sed 's/.*OUTPUT //'
    } | sort -u
}

check_build() { # <arch> <build dir>
    local arch=$1 dir=$2 name dll found
    found=$(cd "$dir/plugins" 2> /dev/null && ls ./*.dll 2> /dev/null | sed 's|^\./||; s|\.dll$||')
    for name in $(expected_plugins); do
        [[ -f $dir/plugins/$name.dll ]] || fail "$arch: $name.dll was not built (expected in $dir/plugins)"
    done
    for name in $(printf '%s\n' "$(expected_plugins)" "$found" | sort -u); do
        dll=$dir/plugins/$name.dll
        plugins[$arch]+="$dll "
        check_exports "$arch" "$dll"
        check_imports "$arch" "$dll"
        if [[ $arch == i686 ]]; then
            check_cdecl "$dll"
            check_float_model "$dll"
        fi
    done
    if [[ -f $root/tools/vsthost/CMakeLists.txt ]]; then
        [[ -f $dir/tools/vsthost/vsthost.exe ]] || fail "$arch: vsthost.exe was not built"
        check_imports "$arch" "$dir/tools/vsthost/vsthost.exe"
    fi
}

start_wine() {
    wine_dir=$(mktemp -d "${TMPDIR:-/tmp}/mirox-wine.XXXXXX")
    export WINEPREFIX=$wine_dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # No window is ever shown: nothing may need a display.
    unset DISPLAY WAYLAND_DISPLAY
    trap stop_wine EXIT
    timeout 300 "$wine" wineboot -i > "$logs/wineboot.log" 2>&1 ||
        fail "wineboot -i could not create a wine prefix" "$logs/wineboot.log"
}

stop_wine() {
    if [[ -n ${wine_dir:-} ]]; then
        "$wineserver" -k > /dev/null 2>&1 || true
        rm -rf "$wine_dir"
    fi
}

winpath() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

run_wine() { # <log name> <program> <args>...
    local name=$1; shift
    local status=0
    (cd "$wine_dir" && timeout "$wine_timeout" "$wine" "$@") > "$logs/$name.log" 2>&1 || status=$?
    sed -i 's/\r$//' "$logs/$name.log"
    ((status == 0)) || fail "under wine: '$*' failed with status $status$( ((status == 124)) &&
        echo " (timed out after $wine_timeout s)") (log: $logs/$name.log)" "$logs/$name.log"
}

run_plugins_under_wine() {
    local host=${build_dir[x86_64]}/tools/vsthost/vsthost.exe dll name out cpu peak
    run_wine png-check "$deps/png-check-x86_64.exe"
    say "ok x86_64 png-check.exe under wine: $(tail -n 1 "$logs/png-check.log")"
    passed
    if [[ ! -f $root/tools/vsthost/CMakeLists.txt ]]; then
        say "no tools/vsthost yet: the 64-bit DLLs were not run"
        return
    fi
    for dll in ${plugins[x86_64]}; do
        name=$(basename "$dll" .dll)
        run_wine "wine-info-$name" "$host" info "$(winpath "$dll")"
        grep -q '^entry: VSTPluginMain' "$logs/wine-info-$name.log" ||
            fail "vsthost.exe info did not find VSTPluginMain in $name.dll" "$logs/wine-info-$name.log"
        out=render-$name.wav
        run_wine "wine-render-$name" "$host" render "$(winpath "$dll")" --out "$out"
        [[ $(stat -c %s "$wine_dir/$out" 2> /dev/null || echo 0) -gt 44 ]] ||
            fail "vsthost.exe render wrote no audio for $name.dll" "$logs/wine-render-$name.log"
        if grep -Eiq '^(peak|rms): *[-+]?(nan|inf)' "$logs/wine-render-$name.log"; then
            fail "$name.dll rendered non-finite samples under wine" "$logs/wine-render-$name.log"
        fi
        run_wine "wine-bench-$name" "$host" bench "$(winpath "$dll")" --seconds 1
        cpu=$(sed -n 's/^cpu seconds per audio second: //p' "$logs/wine-bench-$name.log")
        peak=$(sed -n 's/^peak: .*(\(.*\))$/\1/p' "$logs/wine-render-$name.log")
        wine_result[$dll]="runs under wine: render peak ${peak:-?}, ${cpu:-?} CPU s per s"
        # An editor draws offscreen into a PNG: the Windows window code and the image decoding.
        if grep -q '^flags: .*(.*editor' "$logs/wine-info-$name.log"; then
            out=editor-$name.png
            run_wine "wine-editor-$name" "$host" editor "$(winpath "$dll")" --png "$out"
            [[ $(head -c 8 "$wine_dir/$out" 2> /dev/null | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
                fail "vsthost.exe editor drew no PNG for $name.dll" "$logs/wine-editor-$name.log"
            wine_result[$dll]+=", editor drawn"
        fi
        passed
    done
}

report() {
    local arch dll
    for arch in i686 x86_64; do
        for dll in ${plugins[$arch]}; do
            printf 'windows: ok %-6s %-34s exports VSTPluginMain main; imports %s%s%s\n' "$arch" \
                "$(basename "$dll")" "${imports_of[$dll]}" "${float_model[$dll]:+; ${float_model[$dll]}}" \
                "${wine_result[$dll]:+; ${wine_result[$dll]}}"
        done
        dll=${build_dir[$arch]}/tools/vsthost/vsthost.exe
        if [[ -n ${imports_of[$dll]:-} ]]; then
            printf 'windows: ok %-6s %-34s imports %s\n' "$arch" vsthost.exe "${imports_of[$dll]}"
        fi
    done
}

declare -A plugins=([i686]="" [x86_64]="") imports_of=() float_model=() wine_result=()
declare -A build_dir=([i686]=$root/build-win32 [x86_64]=$root/build-win64)

# Sourcing the file only defines the checks (to try them on other files).
[[ ${BASH_SOURCE[0]} == "$0" ]] || return 0

check_tools
run_logged libpng "$root/third_party/libpng/build_mingw.sh" "$deps" i686-w64-mingw32 x86_64-w64-mingw32
say "libpng $(cat "$deps/src/libpng.version") (static, from Debian's source) and zlib (libz-mingw-w64-dev) ready"
build_tree i686 "${build_dir[i686]}"
build_tree x86_64 "${build_dir[x86_64]}"
build_png_check i686
build_png_check x86_64
check_build i686 "${build_dir[i686]}"
check_build x86_64 "${build_dir[x86_64]}"
start_wine
run_plugins_under_wine
report
say "all $checks checks passed in $((SECONDS - started)) s"
