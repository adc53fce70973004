# Sourced by scripts/test-platforms: defines platform_windows.
#
# Builds trevane2.exe, a GUI-subsystem program, with mingw-w64 and
# cmake/toolchains/x86_64-w64-mingw32.cmake against an SDL2.dll built from
# Debian's own source package of the host's SDL2 version, and runs it under
# wine in a private Xvfb: the window, the finished picture against
# tests/data/koch.pbm, the close request, and the report line of a failing
# SDL_Init in a file and in a pipe. CPack then makes the installer and the
# zip: the installer's version and licence page, a silent install in a copy
# of the wine prefix (files, Start-menu shortcut, the Apps entry's values),
# the program it installed, the one from the unpacked zip and the bare one
# must draw the same picture at 96, 120, 144 and 192 DPI, the installer and
# the quiet uninstaller must refuse while the installed program runs and
# change nothing, then succeed after it, the uninstaller must leave nothing
# behind, and a second build from a clone in another folder, with an SDL2.dll
# built in another folder too, must give the same installer, zip and DLL,
# byte for byte. The SDL2 build (scripts/lib/sdl2_build.sh) and the wine
# prefix are cached.

. "$TREVANE_ROOT/scripts/lib/sdl2_build.sh"

TREVANE_WINDOWS_TRIPLET=x86_64-w64-mingw32
TREVANE_WINDOWS_TOOLCHAIN=cmake/toolchains/x86_64-w64-mingw32.cmake

# Sets windows_sdl2 to a prefix with SDL2.dll, SDL2main and SDL2's CMake files,
# built with the mingw-w64 toolchain from the same SDL2 version as the host's
# libsdl2-dev; builds it once for each version and toolchain, in the cache
# folder, or in the folder $1 when given. SDL2.dll is the same bytes wherever
# it is built: its source and build folders, both under PREFIX.partial, are
# named "/sdl2" in the file names that SDL's asserts and logs hold
# (-ffile-prefix-map), the linker writes no time stamp
# (--no-insert-timestamp) and no symbol table (-s: the DLL's exports stay).
windows_build_sdl2() {
    local version compiler key
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    compiler=$(readlink -f "$(command -v $TREVANE_WINDOWS_TRIPLET-g++)")
    key=$(cache_key "$(dpkg-query -W -f='${source:Package}' libsdl2-dev)" "$version" "$compiler" \
        "$($compiler --version | sed -n 1p)" "$(sha256sum <"$TREVANE_ROOT/$TREVANE_WINDOWS_TOOLCHAIN")" \
        reproducible stripped)
    windows_sdl2=${1:-$(trevane_cache_dir)/sdl2-$version-$TREVANE_WINDOWS_TRIPLET-$key}
    # SDL's own CMake, with the project's toolchain file; its tests are not wanted.
    build_cached_sdl2 "$windows_sdl2" "SDL2 $version for Windows" \
        "SDL2.dll and SDL2main with $(basename "$compiler") (about a minute)" \
        cmake -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/$TREVANE_WINDOWS_TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
        -DCMAKE_C_FLAGS="-ffile-prefix-map=$windows_sdl2.partial=/sdl2" \
        -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-insert-timestamp -s"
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

# windows_dos_path PATH: the host's PATH as a Windows program under wine
# names it (wine's drive Z: is the host's /).
windows_dos_path() {
    local path=${1//\//\\}
    printf 'Z:%s\n' "$path"
}

# windows_run NAME PROGRAM [ARGUMENTS...]: runs the Windows PROGRAM under wine
# as a Windows parent does, through trevane_exit_code.exe, and ends with status
# 0 when PROGRAM's exit code is 0. The code is kept in NAME.status, for
# windows_exit_code NAME. Wine's own status is not looked at: wine kills a
# process that is slow to leave once its last thread has ended, which a busy
# machine makes common, and its status is then that of a signal.
windows_run() {
    local name=$1
    shift
    rm -f "$windows_out/$name.status"
    wine "$windows_out/trevane_exit_code.exe" "$(windows_dos_path "$windows_out/$name.status")" "$@" ||
        true
    [ "$(windows_exit_code "$name")" = 0 ]
}

# windows_exit_code NAME: the exit code of windows_run NAME, or "none" when
# the program could not be run.
windows_exit_code() {
    cat "$windows_out/$1.status" 2>/dev/null || echo none
}

# The steps below set windows_failure to what went wrong when they fail.

# windows_copy_prefix FOLDER: a fresh copy of the cached wine prefix in FOLDER,
# for a run that changes a prefix or needs a wineserver of its own.
windows_copy_prefix() {
    rm -rf "$1"
    cp -a "$WINEPREFIX" "$1" || { windows_failure="the wine prefix could not be copied"; return 1; }
}

# Builds the native trevane_xprobe and trevane2 (build/tools),
# trevane_exit_code.exe (windows_run), SDL2 for Windows and the wine prefix.
windows_prepare() {
    build_tools trevane_xprobe trevane2 ||
        { windows_failure="the native tools did not build"; return 1; }
    say "building trevane_exit_code.exe, which runs a Windows program and keeps its exit code"
    $TREVANE_WINDOWS_TRIPLET-g++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -municode -static \
        -o "$windows_out/trevane_exit_code.exe" "$TREVANE_ROOT/tests/windows/exit_code.cpp" ||
        { windows_failure="trevane_exit_code.exe did not build"; return 1; }
    windows_build_sdl2 ||
        { windows_failure="SDL2 for Windows could not be fetched or built"; return 1; }
    windows_make_wine_prefix ||
        { windows_failure="wineboot could not make a wine prefix"; return 1; }
}

# Sets epoch to the last commit's time: the linker stamps the exe with SOURCE_DATE_EPOCH
# and CPack gives the zip's files that time (packaging/windows-times.cmake).
windows_epoch() {
    epoch=$(git -C "$1" log -1 --format=%ct) ||
        { windows_failure="$1 is not a git checkout: no time for SOURCE_DATE_EPOCH"; return 1; }
}

# windows_build_exe SOURCE BUILD: builds trevane2.exe from the checkout SOURCE
# in the folder BUILD.
windows_build_exe() {
    local source=$1 build=$2 epoch
    windows_epoch "$source" || return 1
    # Nothing is switched off: mingw-w64 has no GTest or Google Benchmark, so
    # the tests and benchmarks leave themselves out.
    # The linker stamps the exe with the epoch: an exe linked at another
    # commit, whose sources were the same, is linked again.
    if [ "$(cat "$build/source-date-epoch" 2>/dev/null)" != "$epoch" ]; then
        rm -f "$build/app/trevane2.exe"
    fi
    say "configuring $build (Release)"
    SOURCE_DATE_EPOCH=$epoch cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$source/$TREVANE_WINDOWS_TOOLCHAIN" \
        -DCMAKE_PREFIX_PATH="$windows_sdl2" -DSDL2_DIR="$windows_sdl2/lib/cmake/SDL2" \
        -DTREVANE_WARNINGS_AS_ERRORS=ON >/dev/null &&
        say "building $build" &&
        SOURCE_DATE_EPOCH=$epoch cmake --build "$build" --parallel "$(trevane_jobs)" ||
        { windows_failure="trevane2.exe did not build"; return 1; }
    printf '%s\n' "$epoch" >"$build/source-date-epoch"
    [ -e "$build/app/SDL2.dll" ] ||
        { windows_failure="the build did not put SDL2.dll beside trevane2.exe"; return 1; }
}

# windows_make_packages SOURCE BUILD: the installer and the zip, with CPack.
windows_make_packages() {
    local source=$1 build=$2 epoch
    windows_epoch "$source" || return 1
    say "making the installer and the zip with CPack (NSIS, ZIP) in $build"
    (cd "$build" && SOURCE_DATE_EPOCH=$epoch cpack >cpack.log 2>&1) || {
        tail -n 20 "$build/cpack.log"
        windows_failure="CPack did not make the installer and the zip"
        return 1
    }
    [ -f "$build/$windows_package.exe" ] && [ -f "$build/$windows_package.zip" ] ||
        { windows_failure="CPack made no $windows_package.exe and .zip"; return 1; }
}

# The packages are made in the background while the bare exe is checked.
windows_start_packages() {
    rm -f "$windows_out/packages.failure"
    (windows_make_packages "$TREVANE_ROOT" "$TREVANE_ROOT/$windows_build" ||
        { printf '%s\n' "$windows_failure" >"$windows_out/packages.failure"; exit 1; }) &
    windows_packages=$!
}

windows_wait_packages() {
    wait "$windows_packages" || { windows_failure=$(cat "$windows_out/packages.failure"); return 1; }
}

# Builds the commit again from a clone in another folder, in the background,
# while the pictures are checked: windows_check_same_packages waits for it.
# SDL2.dll is built again too, from the same Debian source in a folder of its
# own, so that a path of the build machine in it would show. The clone's exe
# links against the cached SDL2 all the same: ld orders an exe's imports by
# the paths of the import libraries, so an SDL2 in a folder that sorts after
# /usr (mingw-w64's own) moves SDL2.dll's imports behind Windows' DLLs'. A
# clone holds the last commit only: with changes not committed there is
# nothing to compare with.
windows_start_second_build() {
    local clone=$windows_out/clone
    rm -rf "$clone" "$windows_out/clone-sdl2" "$windows_out/clone-sdl2.partial"
    windows_second_build=
    if [ -n "$(git -C "$TREVANE_ROOT" status --porcelain --untracked-files=no)" ]; then
        say "changes not committed: the packages are not compared with a clone's"
        windows_same_packages="not compared (changes not committed)"
        return 0
    fi
    windows_second_start=$SECONDS
    say "cloning the checkout into ${clone#"$TREVANE_ROOT"/} and building SDL2.dll, its installer\
 and its zip in the background"
    (git clone -q "$TREVANE_ROOT" "$clone" &&
        { (windows_build_sdl2 "$windows_out/clone-sdl2") &&
            echo $((SECONDS - windows_second_start)) >"$windows_out/second-sdl2.seconds" &&
            windows_build_exe "$clone" "$clone/build" &&
            windows_make_packages "$clone" "$clone/build" &&
            echo $((SECONDS - windows_second_start)) >"$windows_out/second-build.seconds"; } \
            >"$windows_out/second-build.log" 2>&1 ||
        { echo "$windows_failure" >>"$windows_out/second-build.log"; exit 1; }) &
    windows_second_build=$!
}

# The clone's installer, zip and SDL2.dll must equal this build's byte for
# byte (diffoscope shows what differs where it is installed), and the DLL
# names no folder of the build machine and has no symbol table.
windows_check_same_packages() {
    local dll=$TREVANE_ROOT/$windows_build/app/SDL2.dll paths
    # The machine's folders that a DLL built here could name.
    paths=("$(trevane_cache_dir)" "$TREVANE_ROOT" "$windows_out")
    say "checking that SDL2.dll names none of ${paths[*]} and has no symbols"
    local path
    for path in "${paths[@]}"; do
        if strings -a "$dll" | grep -qF "$path"; then
            windows_failure="SDL2.dll names the build machine's $path: $(strings -a "$dll" |
                grep -F "$path" | head -n 1)"
            return 1
        fi
    done
    $TREVANE_WINDOWS_TRIPLET-nm "$dll" 2>&1 | grep -q 'no symbols' ||
        { windows_failure="SDL2.dll is not stripped: it has a symbol table"; return 1; }
    [ -n "$windows_second_build" ] || return 0
    say "checking that the clone's installer, zip and SDL2.dll equal this build's"
    wait "$windows_second_build" || {
        tail -n 20 "$windows_out/second-build.log"
        windows_failure="the second build, from a clone, failed"
        return 1
    }
    say "the second SDL2.dll took $(cat "$windows_out/second-sdl2.seconds") s, with the clone's exe\
 and packages $(cat "$windows_out/second-build.seconds") s (load now $(cut -d' ' -f1 /proc/loadavg))"
    local first second file
    for file in "$windows_package.exe" "$windows_package.zip" bin/SDL2.dll; do
        first=$TREVANE_ROOT/$windows_build/$file
        second=$windows_out/clone/build/$file
        if [ "$file" = bin/SDL2.dll ]; then
            first=$windows_sdl2/$file
            second=$windows_out/clone-sdl2/$file
        fi
        cmp -s "$first" "$second" || {
            if command -v diffoscope >/dev/null; then
                diffoscope "$first" "$second" | head -n 60
            fi
            windows_failure="two builds of the same commit, in two folders, gave different\
 $(basename "$file"): $(cmp "$first" "$second" 2>&1 | head -n 1)"
            return 1
        }
    done
    rm -rf "$windows_out/clone" "$windows_out/clone-sdl2" "$windows_out/clone-sdl2.lock"
    windows_same_packages="installer and zip the same bytes from a clone, SDL2.dll from another folder"
}

# A Windows (GUI-subsystem) program, which opens no console window, that
# imports nothing but SDL2.dll and Windows' own DLLs.
windows_check_imports() {
    say "checking that trevane2.exe is a GUI-subsystem program that needs only SDL2.dll"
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
    # objdump -p: "Subsystem  00000002  (Windows GUI)"; a console program's is 00000003.
    subsystem=$($TREVANE_WINDOWS_TRIPLET-objdump -p "$windows_exe" |
        sed -n 's/^Subsystem[[:space:]]*\([0-9a-f]*\).*$/\1/p')
    [ "$subsystem" = 00000002 ] || {
        windows_failure="trevane2.exe has subsystem '$subsystem', not 00000002 (Windows GUI):\
 started from the Start menu it would open a console window"
        return 1
    }
}

# windows_version_resource NAME FILE: sets script to the resources of FILE,
# as windres reads them back, which must hold a version resource of
# project()'s version (four numbers, 2, 0, 0, 0 for 2.0) with its publisher.
# NAME says which file it is in what went wrong.
windows_version_resource() {
    local numbers
    script=$($TREVANE_WINDOWS_TRIPLET-windres -i "$2" -O rc) ||
        { windows_failure="windres could not read $1's resources"; return 1; }
    numbers=$(printf '%s' "$windows_version.0.0.0" | cut -d. -f1-4 | sed 's/\./, /g')
    grep -q "^ FILEVERSION $numbers\$" <<<"$script" &&
        grep -q "VALUE \"ProductVersion\", \"$windows_version\"" <<<"$script" ||
        { windows_failure="$1 has no version resource of $windows_version"; return 1; }
    grep -q 'VALUE "CompanyName", "Trevane 2 maintainers"' <<<"$script" ||
        { windows_failure="$1's version resource names no CompanyName"; return 1; }
}

# The exe's resources: the icon, the version resource, and the manifest,
# which declares DPI awareness.
windows_check_resources() {
    say "checking trevane2.exe's icon, version resource and manifest"
    local script
    windows_version_resource trevane2.exe "$windows_exe" || return 1
    grep -q '^/\* Type: group icon' <<<"$script" ||
        { windows_failure="trevane2.exe has no icon"; return 1; }
    grep -q '^1 24 /\* RT_MANIFEST \*/' <<<"$script" && grep -q 'level=""asInvoker""' <<<"$script" ||
        { windows_failure="trevane2.exe has no application manifest"; return 1; }
    grep -q '>PerMonitorV2, PerMonitor</dpiAwareness>' <<<"$script" &&
        grep -q '>true/pm</dpiAware>' <<<"$script" ||
        { windows_failure="trevane2.exe's manifest declares no DPI awareness"; return 1; }
}

# The installer's version resource, its licence page (the MIT text of
# LICENSE, with Windows' line ends, as in the zip and the installed folder)
# and its finish page's box that starts the program.
windows_check_installer() {
    say "checking the installer's version resource and licence page"
    local script
    windows_version_resource "the installer" "$TREVANE_ROOT/$windows_build/$windows_package.exe" ||
        return 1
    sed 's/$/\r/' "$TREVANE_ROOT/LICENSE" >"$windows_out/LICENSE.txt"
    local page
    page=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"\r*$/\1/p' \
        "$TREVANE_ROOT/$windows_build/_CPack_Packages/win64/NSIS/project.nsi")
    [ -n "$page" ] && cmp -s "$page" "$windows_out/LICENSE.txt" ||
        { windows_failure="the installer's licence page is not LICENSE ('$page')"; return 1; }
    # The finish page's box, as CPack's script gives it to makensis.
    # shellcheck disable=SC2016 # $INSTDIR is NSIS's
    grep -qF '!define MUI_FINISHPAGE_RUN "$INSTDIR\trevane2.exe"' \
        "$TREVANE_ROOT/$windows_build/_CPack_Packages/win64/NSIS/project.nsi" &&
        grep -qF '!define MUI_FINISHPAGE_RUN_TEXT "Run Trevane 2"' \
            "$TREVANE_ROOT/$windows_build/_CPack_Packages/win64/NSIS/project.nsi" ||
        { windows_failure="the installer's finish page has no box \"Run Trevane 2\""; return 1; }
}

# SDL_Init fails on an unknown video driver: the report line is the native
# program's, ended by CR LF, since the C runtime writes standard output in text
# mode; the status is 1. A Windows program has standard output only where its
# parent hands one over: here a file and a pipe, as from cmd's `>` and `|`.
windows_check_report_line() {
    say "running trevane2.exe with SDL_VIDEODRIVER=bogus, output to a file and to a pipe:\
 the report line ends in CR LF"
    SDL_VIDEODRIVER=bogus "$TREVANE_ROOT/build/tools/app/trevane2" >"$windows_out/native.txt" \
        2>/dev/null || true
    grep -q '^Error in CSDL::Init : ' "$windows_out/native.txt" || {
        windows_failure="the native trevane2 gave no CSDL::Init report line to compare with"
        return 1
    }
    sed 's/$/\r/' "$windows_out/native.txt" >"$windows_out/expected.txt"
    local output status
    for output in file pipe; do
        if [ $output = file ]; then
            (unset DISPLAY && SDL_VIDEODRIVER=bogus windows_run report-$output "$windows_exe" \
                >"$windows_out/windows-$output.txt" 2>"$windows_out/wine.log") || true
        else
            (unset DISPLAY && SDL_VIDEODRIVER=bogus windows_run report-$output "$windows_exe" \
                2>"$windows_out/wine.log" | cat >"$windows_out/windows-$output.txt") || true
        fi
        status=$(windows_exit_code report-$output)
        # Wine's desktop process stays with its wineserver, and this one has no
        # display: let both end before a run that needs one.
        wineserver -w
        [ "$status" = 1 ] &&
            cmp -s "$windows_out/expected.txt" "$windows_out/windows-$output.txt" || {
            windows_failure="bogus driver, output to a $output: status $status, output\
 $(od -An -c "$windows_out/windows-$output.txt" | tr -s ' \n' ' '); expected status 1,\
 $(od -An -c "$windows_out/expected.txt" | tr -s ' \n' ' ')"
            return 1
        }
    done
}

# windows_check_window LABEL PREFIX EXE DPI [COMMAND]: the window, the
# finished picture and the close request, from outside as a user sees them:
# trevane_xprobe runs wine with the Windows program EXE (a path in the wine
# prefix PREFIX or on the host) in a private Xvfb, with the display at DPI
# dots per inch (wine's LogPixels; 96 is 100 %). The window must be 640x480
# times DPI/96 and show koch.pbm at the largest whole scale that fits,
# centred on black. COMMAND, when given, runs while the program still runs.
# Its files are named after LABEL.
#
# No deadline is fixed: three or four wine runs side by side on a busy
# machine start and draw slowly. The window has five minutes to appear, and
# the picture is awaited as long as the window keeps changing: only a window
# that stays the same for a minute before the curve is done has failed.
windows_check_window() {
    local label=$1 exe=$3 dpi=$4 meanwhile=()
    local WINEPREFIX=$2
    export WINEPREFIX
    [ -z "${5:-}" ] || meanwhile=(--meanwhile "$5")
    (unset DISPLAY &&
        windows_run "$label-dpi" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "$dpi" /f >/dev/null 2>&1) && wineserver -w ||
        { windows_failure="$label: wine's LogPixels could not be set to $dpi"; return 1; }
    say "running $label under wine at $dpi DPI in a private Xvfb until the curve is finished (about 25 s)"
    # The last leaf is the only one that reaches (639, 240) of the picture.
    "$TREVANE_ROOT/build/tools/tests/tools/trevane_xprobe" --screen 2048x1536 \
        --window-seconds 300 --wait-seconds 20.48 --still-seconds 60 \
        --wait-pixel 639,240 --png "$windows_out/$label.png" \
        --expect "$TREVANE_ROOT/tests/data/koch.pbm" --placed "${meanwhile[@]}" \
        --status-file "$windows_out/$label.status" "$(command -v wine)" \
        "$windows_out/trevane_exit_code.exe" "$(windows_dos_path "$windows_out/$label.status")" "$exe" \
        >"$windows_out/$label-xprobe.txt" 2>"$windows_out/$label-xprobe.log" || {
        cat "$windows_out/$label-xprobe.log"
        windows_failure="$label at $dpi DPI: $(sed -n 's/^trevane_xprobe: //p' "$windows_out/$label-xprobe.log" |
            tail -n 1)"
        return 1
    }
    local size expected
    size=$(sed -n 's/^captured \([0-9]*x[0-9]*\) .*/\1/p' "$windows_out/$label-xprobe.txt")
    expected=$((640 * dpi / 96))x$((480 * dpi / 96))
    [ "$size" = "$expected" ] ||
        { windows_failure="$label at $dpi DPI: the window is $size, not $expected"; return 1; }
}

# The installer's and uninstaller's places in the prefix, as Windows names
# them and as the host sees them.
windows_installed='C:\Program Files\Trevane 2'
windows_start_menu='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Trevane 2'
windows_uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trevane 2'
windows_vendor_key='HKLM\Software\Trevane 2 maintainers'

# windows_host_path 'C:\...': the path of a file of the prefix on the host.
windows_host_path() {
    local path=${1#C:\\}
    printf '%s\n' "$WINEPREFIX/drive_c/${path//\\//}"
}

# windows_registry_value NAME: the type and data of the value NAME in the
# output of `reg query` on standard input ("REG_SZ Trevane 2"), or nothing.
windows_registry_value() {
    tr -d '\r' | sed -n "s/^    $1    \(REG_[A-Z]*\)    /\1 /p"
}

# windows_run_command NAME 'COMMAND LINE': runs a registry command line
# ("PATH" ARGUMENTS) with windows_run NAME as Windows would: wine passes its
# arguments on with spaces between them, and quotes only those that hold a
# space, so each word is one argument.
windows_run_command() {
    local exe=${2#\"} rest
    rest=${exe#*\"}
    exe=${exe%%\"*}
    # shellcheck disable=SC2086 # the words of the command line, as Windows splits them
    windows_run "$1" "$exe" $rest
}

# A silent install (/S) into a copy of the cached prefix, as onto a Windows
# that has never had the program: the two files and the uninstaller, the
# shortcut to the exe with its icon, and Add/Remove Programs' entry.
windows_check_install() {
    say "installing $windows_package.exe silently (/S) into a copy of the wine prefix"
    windows_copy_prefix "$windows_install_prefix" || return 1
    rm -f "$windows_install_prefix/.trevane-ready"
    local WINEPREFIX=$windows_install_prefix
    export WINEPREFIX
    (unset DISPLAY && windows_run install "$TREVANE_ROOT/$windows_build/$windows_package.exe" /S) ||
        { windows_failure="the installer ended with status $(windows_exit_code install)"; return 1; }
    local files
    files=$(cd "$(windows_host_path "$windows_installed")" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
    [ "$files" = "./LICENSE.txt ./SDL2.dll ./Uninstall.exe ./trevane2.exe " ] ||
        { windows_failure="installed in $windows_installed: '$files'"; return 1; }
    cmp -s "$(windows_host_path "$windows_installed")/LICENSE.txt" "$windows_out/LICENSE.txt" ||
        { windows_failure="the installed LICENSE.txt is not LICENSE"; return 1; }
    cmp -s "$(windows_host_path "$windows_installed")/SDL2.dll" "$TREVANE_ROOT/$windows_build/app/SDL2.dll" ||
        { windows_failure="the installed SDL2.dll is not the build's"; return 1; }
    local link
    link=$(windows_host_path "$windows_start_menu\\Trevane 2.lnk")
    # The shortcut names the exe twice, as its target and as its icon.
    [ -f "$link" ] && [ "$(windows_shortcut_text "$link" |
        grep -ic 'Program Files\\Trevane 2\\trevane2.exe')" -ge 2 ] ||
        { windows_failure="no Start-menu shortcut to trevane2.exe with its icon"; return 1; }
    local key name value expected size
    key=$(env -u DISPLAY wine reg query "$windows_uninstall_key" 2>/dev/null) ||
        { windows_failure="no registry key $windows_uninstall_key"; return 1; }
    # Windows' Apps list shows EstimatedSize, in KiB: the installed files'.
    size=$(find "$(windows_host_path "$windows_installed")" -type f -printf '%s\n' |
        awk '{ bytes += $1 } END { print bytes }')
    for name in DisplayName DisplayVersion Publisher DisplayIcon UninstallString \
        QuietUninstallString InstallLocation NoModify NoRepair EstimatedSize; do
        case $name in
            DisplayName) expected="REG_SZ Trevane 2" ;;
            DisplayVersion) expected="REG_SZ $windows_version" ;;
            Publisher) expected="REG_SZ Trevane 2 maintainers" ;;
            DisplayIcon) expected="REG_SZ $windows_installed\\trevane2.exe" ;;
            # In place (_?=), so that whoever runs it sees its status.
            UninstallString) expected="REG_SZ \"$windows_installed\\Uninstall.exe\" _?=$windows_installed" ;;
            QuietUninstallString)
                expected="REG_SZ \"$windows_installed\\Uninstall.exe\" /S _?=$windows_installed" ;;
            InstallLocation) expected="REG_SZ $windows_installed" ;;
            NoModify | NoRepair) expected="REG_DWORD 0x1" ;;
            EstimatedSize) expected=$(printf 'REG_DWORD 0x%x' $((size / 1024))) ;;
        esac
        value=$(windows_registry_value "$name" <<<"$key")
        [ "$value" = "$expected" ] || {
            windows_failure="$windows_uninstall_key: $name is '$value', not '$expected'"
            return 1
        }
    done
    windows_quiet_uninstall=${key#*QuietUninstallString    REG_SZ    }
    windows_quiet_uninstall=${windows_quiet_uninstall%%$'\r'*}
    # The picture's run in this prefix starts a wineserver with its display.
    wineserver -w
}

# windows_shortcut_text FILE: what a shortcut (.lnk) says, its target,
# working folder, arguments and icon, as ANSI and UTF-16 text. Its bytes also
# hold the times of the folders on the target's path, their last access among
# them, which the shell reads anew for each shortcut it writes: an install
# over the same version writes other bytes once anything has opened the
# folder (and Windows records the target's own times too). Those times are
# at most eight bytes between unprintable ones, so runs of nine leave them out.
windows_shortcut_text() {
    strings -a -n 9 "$1"
    strings -a -n 9 -el "$1"
}

# What an install or an uninstall may change, on standard output: the
# installed files' sums, what the Start-menu shortcuts say and both registry
# keys.
windows_install_state() {
    (cd "$(windows_host_path "$windows_installed")" 2>/dev/null && find . -type f -exec md5sum {} + | sort)
    local link
    for link in "$(windows_host_path "$windows_start_menu")"/*; do
        [ -f "$link" ] || continue
        printf '%s says:\n' "${link##*/}"
        windows_shortcut_text "$link"
    done
    wine reg query "$windows_uninstall_key" /s 2>&1 | tr -d '\r'
    wine reg query "$windows_vendor_key" /s 2>&1 | tr -d '\r'
}

# windows_state_change BEFORE AFTER: the first lines in which two outputs of
# windows_install_state differ, on one line, for a failure's message.
windows_state_change() {
    diff <(printf '%s\n' "$1") <(printf '%s\n' "$2") | grep '^[<>]' | head -n 6 | tr '\n' ' '
}

# Run by trevane_xprobe (--meanwhile) while the installed trevane2.exe runs:
# the installer and the Apps entry's quiet uninstaller, both silent, must
# refuse with a status that is not 0 and change nothing. Says what went wrong
# in while-running.failure.
windows_while_running() {
    local before after status what
    before=$(windows_install_state)
    for what in installer uninstaller; do
        if [ $what = installer ]; then
            windows_run running-$what "$TREVANE_ROOT/$windows_build/$windows_package.exe" /S || true
        else
            windows_run_command running-$what "$windows_quiet_uninstall" || true
        fi
        status=$(windows_exit_code running-$what)
        after=$(windows_install_state)
        if [ "$status" = 0 ] || [ "$status" = none ] || [ "$after" != "$before" ]; then
            printf 'the silent %s, run while the program ran, ended with status %s; what changed: %s\n' \
                $what "$status" "$(windows_state_change "$before" "$after")" \
                >"$windows_out/while-running.failure"
            return 1
        fi
    done
}

# After the program has ended, the same installer over the installed program
# succeeds and leaves it as it was.
windows_check_reinstall() {
    say "installing again, silently, after the program has ended"
    local WINEPREFIX=$windows_install_prefix before after
    export WINEPREFIX
    # Opened since the install, as in Explorer: the folders' access times
    # are new, and the new shortcut holds them.
    touch -a "$(windows_host_path "$windows_installed")" "$(windows_host_path 'C:\Program Files')"
    before=$(windows_install_state)
    (unset DISPLAY && windows_run reinstall "$TREVANE_ROOT/$windows_build/$windows_package.exe" /S) || {
        windows_failure="the installer over the installed program ended with status\
 $(windows_exit_code reinstall)"
        return 1
    }
    after=$(windows_install_state)
    [ "$after" = "$before" ] || {
        windows_failure="the installer over the same version changed what was installed:\
 $(windows_state_change "$before" "$after")"
        return 1
    }
}

# The Apps entry's quiet uninstaller (QuietUninstallString) ends with status
# 0 once its work is done: the program's files and registry keys are gone
# when it returns. The uninstaller, which cannot delete its own running file,
# leaves that and the folder to a copy of itself in the temporary folder:
# after wineserver -w, which waits for that copy too, nothing is left.
windows_check_uninstall() {
    say "uninstalling silently with the Apps entry's QuietUninstallString"
    local WINEPREFIX=$windows_install_prefix
    export WINEPREFIX
    (unset DISPLAY && windows_run_command uninstall "$windows_quiet_uninstall") ||
        { windows_failure="the quiet uninstaller ended with status $(windows_exit_code uninstall)"; return 1; }
    local left=() place key file
    for file in trevane2.exe SDL2.dll LICENSE.txt; do
        [ -e "$(windows_host_path "$windows_installed\\$file")" ] && left+=("$file")
    done
    for key in "$windows_uninstall_key" "$windows_vendor_key"; do
        env -u DISPLAY wine reg query "$key" >/dev/null 2>&1 && left+=("$key")
    done
    [ ${#left[@]} -eq 0 ] ||
        { windows_failure="the quiet uninstaller ended with status 0 but left ${left[*]}"; return 1; }
    wineserver -w
    for place in "$windows_installed" "$windows_start_menu"; do
        [ -e "$(windows_host_path "$place")" ] && left+=("$place")
    done
    # The prefix is thrown away: no need to wait for its wineserver's linger.
    wineserver -k
    [ ${#left[@]} -eq 0 ] || { windows_failure="the uninstaller left ${left[*]}"; return 1; }
    rm -rf "$windows_install_prefix"
}

# Unpacks the zip into a folder of its own, and copies the cached prefix for
# its run.
windows_unpack_zip() {
    say "unpacking $windows_package.zip into ${windows_out#"$TREVANE_ROOT"/}/unzipped"
    rm -rf "$windows_out/unzipped"
    unzip -q "$TREVANE_ROOT/$windows_build/$windows_package.zip" -d "$windows_out/unzipped" ||
        { windows_failure="the zip could not be unpacked"; return 1; }
    [ -f "$windows_out/unzipped/$windows_package/trevane2.exe" ] &&
        [ -f "$windows_out/unzipped/$windows_package/SDL2.dll" ] ||
        { windows_failure="the zip holds no $windows_package/trevane2.exe and SDL2.dll"; return 1; }
    cmp -s "$windows_out/unzipped/$windows_package/LICENSE.txt" "$windows_out/LICENSE.txt" ||
        { windows_failure="the zip's $windows_package/LICENSE.txt is not LICENSE"; return 1; }
    windows_copy_prefix "$windows_zip_prefix"
}

# The picture from the bare exe, the installed one and the zip's, side by
# side: each in a prefix of its own (the cached one, the installer's copy, the
# zip's and one more), so that each has its own wineserver and wine desktop,
# each at one of the DPI table's resolutions: 96, 120, 144 and 192 DPI
# (100 %, 125 %, 150 %, 200 %). The installed program runs while the
# installer and the uninstaller are tried over it (windows_while_running).
windows_check_pictures() {
    local label pids=() labels=(bare installed zip bare-192)
    local dpis=(96 120 144 192)
    local prefixes=("$WINEPREFIX" "$windows_install_prefix" "$windows_zip_prefix" "$windows_dpi_prefix")
    local exes=("$windows_exe" "$windows_installed\\trevane2.exe"
        "$windows_out/unzipped/$windows_package/trevane2.exe" "$windows_exe")
    # The prefix of the bare exe is the cached one: its LogPixels goes back to 96.
    rm -f "$windows_out/while-running.failure"
    windows_copy_prefix "$windows_dpi_prefix" || return 1
    export TREVANE_ROOT windows_build windows_package windows_out windows_quiet_uninstall
    local meanwhile
    meanwhile=". '$TREVANE_ROOT/scripts/lib/common.sh' && . '$TREVANE_ROOT/scripts/platforms/windows.sh'\
 && windows_while_running"
    for i in "${!labels[@]}"; do
        label=${labels[$i]}
        rm -f "$windows_out/$label.failure"
        (windows_check_window "$label" "${prefixes[$i]}" "${exes[$i]}" "${dpis[$i]}" \
            "$([ "$label" = installed ] && printf 'bash -c "%s"' "$meanwhile")" ||
            { printf '%s\n' "$windows_failure" >"$windows_out/$label.failure"; exit 1; }) &
        pids+=($!)
    done
    local failed=()
    for i in "${!labels[@]}"; do
        wait "${pids[$i]}" || failed+=("$(cat "$windows_out/${labels[$i]}.failure")")
    done
    [ ! -f "$windows_out/while-running.failure" ] || failed+=("$(cat "$windows_out/while-running.failure")")
    # The zip's and the last prefix are thrown away: end their wineservers
    # first, which may still be writing into them.
    local prefix
    for prefix in "$windows_zip_prefix" "$windows_dpi_prefix"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        WINEPREFIX=$prefix wineserver -w
        rm -rf "$prefix"
    done
    [ ${#failed[@]} -eq 0 ] || { windows_failure=$(printf '%s; ' "${failed[@]}"); return 1; }
}

platform_windows() {
    need_packages "$TREVANE_BUILD_PACKAGES" "$TREVANE_TEST_PACKAGES" "$TREVANE_WINDOWS_PACKAGES" || {
        platform_result FAIL "missing Debian packages (see above)"
        return
    }
    # Wine's own notes go nowhere; the program's output is all that is looked at.
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    windows_build=build/windows
    windows_exe=$TREVANE_ROOT/$windows_build/app/trevane2.exe
    windows_out=$TREVANE_ROOT/$windows_build/platform-check
    windows_version=$(sed -n 's/^project(Trevane2 VERSION \([0-9.]*\) .*/\1/p' "$TREVANE_ROOT/CMakeLists.txt")
    windows_package=trevane2-$windows_version-win64
    windows_failure="stopped; see the lines above"
    mkdir -p "$windows_out"
    windows_install_prefix=$windows_out/prefix-install
    windows_zip_prefix=$windows_out/prefix-zip
    windows_dpi_prefix=$windows_out/prefix-dpi
    if windows_prepare && windows_build_exe "$TREVANE_ROOT" "$TREVANE_ROOT/$windows_build" &&
        windows_start_packages && windows_start_second_build && windows_check_imports &&
        windows_check_resources && windows_check_report_line && windows_wait_packages &&
        windows_check_installer && windows_check_install && windows_unpack_zip &&
        windows_check_pictures && windows_check_reinstall && windows_check_uninstall &&
        windows_check_same_packages; then
        platform_result PASS "GUI subsystem, needs only SDL2.dll; icon, version, DPI-aware manifest;\
 \"Trevane 2\" = koch.pbm at a whole scale, centred, at 96/120/144/192 DPI (640x480 to 1280x960);\
 close: 0, silent; bogus driver: 1, report line + CR LF to a file and a pipe; $windows_package.exe:\
 version, licence, /S install, shortcut, Apps entry, refused while running (status 2, nothing\
 changed) as is the quiet uninstall, reinstall, quiet uninstall clean; .zip: licence, same picture;\
 SDL2.dll stripped, no build path; $windows_same_packages"
    else
        platform_result FAIL "$windows_failure"
    fi
}
