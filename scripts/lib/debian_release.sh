# The Debian releases that the program is proven on besides the machine's own:
# the normal build's whole suite, the end-to-end tests on X11 and Wayland among
# it, run in a cached root of the release with its own compiler, CMake and SDL.
# Source it after common.sh and debian_root.sh; it defines functions only.
#
#   debian_release_packages SDL_PACKAGE
#       Prints the packages of such a root, one a line: build-essential, the
#       build's and the tests' packages with SDL_PACKAGE for libsdl2-dev, less
#       the tools that only run on the host around a build.
#
#   debian_release_suite LABEL SUITE SDL_PACKAGE
#       Makes or reuses the root, builds the project in it and runs the suite,
#       ending with platform_result; LABEL names the target in what it says.
#       The build tree is build/LABEL, made afresh each run and kept, with the
#       logs of each step.

debian_release_packages() {
    local sdl=$1 package
    printf '%s\n' build-essential
    for package in $TREVANE_BUILD_PACKAGES $TREVANE_TEST_PACKAGES; do
        case $package in
        libsdl2-dev) printf '%s\n' "$sdl" ;;
        git | clang-format | clang-tidy | mmdebstrap) ;;
        *) printf '%s\n' "$package" ;;
        esac
    done
}

# The release's root may run next to other targets: its build and its tests
# keep to a share of the machine.
TREVANE_RELEASE_BUILD_JOBS=6
TREVANE_RELEASE_TEST_JOBS=8

# debian_release_run LABEL ROOT LOG COMMAND...: COMMAND in the root, the
# checkout read-only at /src and build/LABEL at /build, its output in
# build/LABEL/LOG.log.
debian_release_run() {
    local label=$1 root=$2 log=$3
    shift 3
    in_debian_root "$root" --ro-bind "$TREVANE_ROOT:/src" --bind "$TREVANE_ROOT/build/$label:/build" \
        -- "$@" >"$TREVANE_ROOT/build/$label/$log.log" 2>&1
}

debian_release_suite() {
    local label=$1 suite=$2 sdl=$3 root packages build=$TREVANE_ROOT/build/$1 versions status=0
    mapfile -t packages < <(debian_release_packages "$sdl")
    root=$(debian_suite_root "$suite" amd64 "${packages[@]}") || {
        platform_result FAIL "no Debian $suite root: mmdebstrap failed or needs root (see above)"
        return 1
    }
    # shellcheck disable=SC2016 # dpkg-query's own ${...} fields
    versions=$(chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' \
        cmake g++ libsdl2-2.0-0 libsdl2-compat libsdl3-0 weston 2>/dev/null |
        awk 'NF == 2 { printf "%s%s %s", sep, $1, $2; sep = ", " }')
    say "$label: Debian $suite with $versions"

    rm -rf "$build"
    mkdir -p "$build"
    say "configuring and building in the $suite root with its own CMake and g++"
    if ! debian_release_run "$label" "$root" configure \
        cmake -S /src -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVANE_WARNINGS_AS_ERRORS=ON; then
        tail -n 20 "$build/configure.log"
        platform_result FAIL "configuring failed in the $suite root: see build/$label/configure.log"
        return 1
    fi
    if ! debian_release_run "$label" "$root" build \
        cmake --build /build --parallel "$TREVANE_RELEASE_BUILD_JOBS"; then
        grep -m 20 -E 'error|Error' "$build/build.log" || tail -n 20 "$build/build.log"
        platform_result FAIL "the build failed in the $suite root: see build/$label/build.log"
        return 1
    fi
    # CTest before 3.20 has no --test-dir: it runs in the build folder. A
    # desktop session has a runtime folder, where SDL3 looks for Wayland
    # first (libwayland complains on standard error when there is none).
    say "running the whole suite in the $suite root, end-to-end tests on X11 and Wayland among it"
    debian_release_run "$label" "$root" ctest sh -c "mkdir -m 0700 /tmp/runtime && cd /build &&
        XDG_RUNTIME_DIR=/tmp/runtime ctest --output-on-failure --timeout 300 \
        --parallel $TREVANE_RELEASE_TEST_JOBS" || status=$?
    platform_ctest_report "the whole suite in Debian $suite ($versions)" "$build/ctest.log" "$status"
}
