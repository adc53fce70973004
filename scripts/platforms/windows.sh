# Sourced by scripts/test-platforms: defines platform_windows.
#
# Builds trevane2.exe with mingw-w64 and cmake/toolchains/x86_64-w64-mingw32.cmake
# against an SDL2.dll built from Debian's own source package of the host's SDL2
# version, and runs it under wine in a private Xvfb: the window, the finished
# picture against tests/data/koch.pbm, the close request, and the report line of
# a failing SDL_Init. The SDL2 build (scripts/lib/sdl2_build.sh) and the wine
# prefix are cached.

. "$TREVANE_ROOT/scripts/lib/sdl2_build.sh"

TREVANE_WINDOWS_TRIPLET=x86_64-w64-mingw32
TREVANE_WINDOWS_TOOLCHAIN=cmake/toolchains/x86_64-w64-mingw32.cmake

# Sets windows_sdl2 to a prefix with SDL2.dll, SDL2main and SDL2's CMake files,
# built with the mingw-w64 toolchain from the same SDL2 version as the host's
# libsdl2-dev; builds it once for each version and toolchain.
windows_build_sdl2() {
    local version compiler key
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    compiler=$(readlink -f "$(command -v $TREVANE_WINDOWS_TRIPLET-g++)")
    key=$(cache_key "$(dpkg-query -W -f='${source:Package}' libsdl2-dev)" "$version" "$compiler" \
        "$($compiler --version | sed -n 1p)" "$(sha256sum <"$TREVANE_ROOT/$TREVANE_WINDOWS_TOOLCHAIN")")
    windows_sdl2=$(trevane_cache_dir)/sdl2-$version-$TREVANE_WINDOWS_TRIPLET-$key
    # SDL's own CMake, with the project's toolchain file; its tests are not wanted.
    build_cached_sdl2 "$windows_sdl2" "SDL2 $version for Windows" \
        "SDL2.dll and SDL2main with $(basename "$compiler") (about a minute)" \
        cmake -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/$TREVANE_WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
}

# Sets WINEPREFIX to a 64-bit wine prefix that is made once for each wine
# version. Mono and Gecko are not installed: the program needs neither.
windows_make_wine_prefix() {
    local key
    key=$(cache_key wine "$(wine --version)" win64)
    export WINEPREFIX
    WINEPREFIX=$(trevane_cache_dir)/wine-prefix-$key
    cache_lock "$WINEPREFIX"
    if [ -e "$WINEPREFIX/.trevane-ready" ]; then
        say "reusing the wine prefix $(cached_short "$WINEPREFIX")"
        return 0
    fi
    say "making a wine prefix in $(cached_short "$WINEPREFIX") (wineboot, once)"
    rm -rf "$WINEPREFIX"
    if ! env -u DISPLAY WINEARCH=win64 wineboot --init >"$WINEPREFIX.log" 2>&1 ||
        ! wineserver -w; then
        tail -n 20 "$WINEPREFIX.log"
        return 1
    fi
    rm -f "$WINEPREFIX.log"
    touch "$WINEPREFIX/.trevane-ready"
}

# The DLLs that an exe imports, one a line.
windows_imported_dlls() {
    $TREVANE_WINDOWS_TRIPLET-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# The steps below set windows_failure to what went wrong when they fail.

# Builds the native trevane_xprobe and trevane2, SDL2 for Windows and the wine prefix.
windows_prepare() {
    say "building trevane_xprobe and the native trevane2 ($windows_tools)"
    cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$windows_tools" -DCMAKE_BUILD_TYPE=Release \
        -DTREVANE_BENCHMARKS=OFF >/dev/null &&
        cmake --build "$TREVANE_ROOT/$windows_tools" --parallel "$(nproc)" \
            --target trevane_xprobe trevane2 ||
        { windows_failure="the native tools did not build"; return 1; }
    windows_build_sdl2 ||
        { windows_failure="SDL2 for Windows could not be fetched or built"; return 1; }
    windows_make_wine_prefix ||
        { windows_failure="wineboot could not make a wine prefix"; return 1; }
}

windows_build_exe() {
    # Nothing is switched off: mingw-w64 has no GTest or Google Benchmark, so
    # the tests and benchmarks leave themselves out.
    configure_and_build "$windows_build" Release \
        -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/$TREVANE_WINDOWS_TOOLCHAIN" \
        -DCMAKE_PREFIX_PATH="$windows_sdl2" -DTREVANE_WARNINGS_AS_ERRORS=ON ||
        { windows_failure="trevane2.exe did not build"; return 1; }
    [ -e "$(dirname "$windows_exe")/SDL2.dll" ] ||
        { windows_failure="the build did not put SDL2.dll beside trevane2.exe"; return 1; }
}

# A console program that imports nothing but SDL2.dll and Windows' own DLLs.
windows_check_imports() {
    say "checking that trevane2.exe is a console program that needs only SDL2.dll"
    local dll foreign=() subsystem
    for dll in $(windows_imported_dlls "$windows_exe"); do
        # SDL2.dll, and DLLs that every Windows has in its system folder.
        case ${dll,,} in
            sdl2.dll | kernel32.dll | user32.dll | gdi32.dll | shell32.dll | advapi32.dll | \
                ole32.dll | oleaut32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
            *) foreign+=("$dll") ;;
        esac
    done
    [ ${#foreign[@]} -eq 0 ] ||
        { windows_failure="trevane2.exe needs DLLs that Windows lacks: ${foreign[*]}"; return 1; }
    subsystem=$($TREVANE_WINDOWS_TRIPLET-objdump -p "$windows_exe" |
        sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
    [ "$subsystem" = "Windows CUI" ] || {
        windows_failure="trevane2.exe is a $subsystem program: its report line would be lost"
        return 1
    }
}

# SDL_Init fails on an unknown video driver: the report line is the native
# program's, ended by CR LF, since the C runtime writes standard output in text
# mode; the status is 1.
windows_check_report_line() {
    say "running trevane2.exe with SDL_VIDEODRIVER=bogus: the report line ends in CR LF"
    local status=0
    SDL_VIDEODRIVER=bogus "$TREVANE_ROOT/$windows_tools/app/trevane2" >"$windows_out/native.txt" \
        2>/dev/null || true
    grep -q '^Error in CSDL::Init : ' "$windows_out/native.txt" || {
        windows_failure="the native trevane2 gave no CSDL::Init report line to compare with"
        return 1
    }
    sed 's/$/\r/' "$windows_out/native.txt" >"$windows_out/expected.txt"
    env -u DISPLAY SDL_VIDEODRIVER=bogus wine "$windows_exe" >"$windows_out/windows.txt" \
        2>"$windows_out/wine.log" || status=$?
    # Wine's desktop process stays with its wineserver, and this one has no
    # display: let both end before a run that needs one.
    wineserver -w
    [ $status -eq 1 ] && cmp -s "$windows_out/expected.txt" "$windows_out/windows.txt" || {
        windows_failure="bogus driver: status $status, output $(od -An -c "$windows_out/windows.txt" |
            tr -s ' \n' ' '); expected status 1, $(od -An -c "$windows_out/expected.txt" |
            tr -s ' \n' ' ')"
        return 1
    }
}

# The window, the finished picture and the close request, from outside as a
# user sees them: trevane_xprobe runs wine in a private Xvfb.
windows_check_window() {
    say "running trevane2.exe under wine in a private Xvfb until the curve is finished (about 25 s)"
    # The last leaf is the only one that reaches (639, 240).
    "$TREVANE_ROOT/$windows_tools/tests/tools/trevane_xprobe" --wait-seconds 20.48 \
        --wait-pixel 639,240 --png "$windows_out/window.png" \
        --expect "$TREVANE_ROOT/tests/data/koch.pbm" "$(command -v wine)" "$windows_exe" \
        >"$windows_out/xprobe.txt" 2>"$windows_out/xprobe.log" || {
        cat "$windows_out/xprobe.log"
        windows_failure=$(sed -n 's/^trevane_xprobe: //p' "$windows_out/xprobe.log" | tail -n 1)
        return 1
    }
    windows_size=$(sed -n 's/^captured \([0-9]*x[0-9]*\) .*/\1/p' "$windows_out/xprobe.txt")
}

platform_windows() {
    need_packages "$TREVANE_BUILD_PACKAGES" "$TREVANE_TEST_PACKAGES" "$TREVANE_WINDOWS_PACKAGES" || {
        platform_result FAIL "missing Debian packages (see above)"
        return
    }
    # Wine's own notes go nowhere; the program's output is all that is looked at.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    windows_tools=build/windows-tools
    windows_build=build/windows
    windows_exe=$TREVANE_ROOT/$windows_build/app/trevane2.exe
    windows_out=$TREVANE_ROOT/$windows_build/platform-check
    windows_failure="stopped; see the lines above"
    mkdir -p "$windows_out"
    if windows_prepare && windows_build_exe && windows_check_imports &&
        windows_check_report_line && windows_check_window; then
        platform_result PASS "needs only SDL2.dll; \"Trevane 2\" $windows_size = koch.pbm;\
 close: 0, silent; bogus driver: 1, report line + CR LF"
    else
        platform_result FAIL "$windows_failure"
    fi
}
