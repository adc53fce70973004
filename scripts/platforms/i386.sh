# Sourced by scripts/test-platforms: defines platform_i386.
#
# Builds the project in a Debian bookworm i386 root with Debian's own gcc and
# only the flags that the CMake files add, as a user there would, and runs the
# in-process suite (the leaves against tests/data/koch-leaves.txt and the block
# against tests/data/koch.pbm among it) and the end-to-end test that compares
# the finished window with tests/data/koch.pbm, in an Xvfb inside the root.
# Then a negative control: the vector's source compiled with x87 float code
# (-mfpmath=387) must be refused by its compile-time check, or the check would
# not guard anything.
#
# The root is cached (scripts/lib/debian_root.sh); the build tree is
# build/i386, made afresh each run and kept afterwards, with the logs of each
# step and, when the picture differs, the pictures seen and expected.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"

# The end-to-end test that waits for the finished curve and compares the window
# with the reference to the pixel.
i386_picture_test='^EachPhase/EndOfRun\.TakenAfterTheCurveWithStatusZero/CloseRequestInDisplayPhase$'

# The build's and the tests' packages, less what only the host's tests need (a
# window manager, a Wayland compositor, the desktop file validators), plus
# build-essential. DAMAGE stays: the tests' window watch sees frames through it.
i386_root_packages() {
    local package
    printf '%s\n' build-essential
    for package in $TREVANE_BUILD_PACKAGES $TREVANE_TEST_PACKAGES; do
        case $package in
        weston | openbox | desktop-file-utils | appstream) ;;
        *) printf '%s\n' "$package" ;;
        esac
    done
}

# i386_run ROOT LOG COMMAND...: COMMAND in the root, the checkout read-only at
# /src and build/i386 at /build, its output in build/i386/LOG.log.
i386_run() {
    local root=$1 log=$2
    shift 2
    in_debian_root "$root" --ro-bind "$TREVANE_ROOT:/src" --bind "$i386_build:/build" \
        -- "$@" >"$i386_build/$log.log" 2>&1
}

platform_i386() {
    local root packages jobs status
    local i386_build=$TREVANE_ROOT/build/i386  # also seen by i386_run
    jobs=$(nproc)
    mapfile -t packages < <(i386_root_packages)
    root=$(debian_root i386 "${packages[@]}") || {
        platform_result FAIL "no Debian i386 root: mmdebstrap failed or needs root (see above)"
        return 1
    }

    rm -rf "$i386_build"
    mkdir -p "$i386_build"
    say "configuring and building in the i386 root with its own CMake and gcc ($jobs jobs)"
    if ! i386_run "$root" configure cmake -S /src -B /build -DTREVANE_TESTS=ON; then
        tail -n 20 "$i386_build/configure.log"
        platform_result FAIL "configuring failed in the i386 root: see build/i386/configure.log"
        return 1
    fi
    if ! i386_run "$root" build cmake --build /build --parallel "$jobs"; then
        grep -m5 -E 'error|Error' "$i386_build/build.log" || tail -n 20 "$i386_build/build.log"
        platform_result FAIL "building failed in the i386 root: $(grep -m1 'error' "$i386_build/build.log")"
        return 1
    fi
    local compiler
    compiler=$(sed -n 's/^-- The CXX compiler identification is //p' "$i386_build/configure.log")

    say "running the in-process suite in the i386 root (ctest -LE e2e)"
    local problems=()
    status=0
    i386_run "$root" in-process ctest --test-dir /build -LE e2e -j "$jobs" --output-on-failure \
        --no-tests=error || status=$?
    grep -E 'tests passed|tests failed' "$i386_build/in-process.log" || true
    if [ $status -ne 0 ]; then
        problems+=("in-process: $(ctest_log_failure "$i386_build/in-process.log")")
    else
        # A suite without these proves nothing about the leaves or the picture.
        local test
        for test in KochTest.LeavesAreTheCheckedInList Reference.IsTheBlockAfterTheLastLeaf; do
            grep -qE "${test//./[.]} [.]* +Passed" "$i386_build/in-process.log" ||
                problems+=("in-process: $test did not run")
        done
    fi
    local inProcess
    inProcess=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$i386_build/in-process.log")

    say "running the picture test in a private Xvfb inside the i386 root (about 25 s)"
    status=0
    i386_run "$root" picture ctest --test-dir /build -L e2e -R "$i386_picture_test" \
        --output-on-failure --no-tests=error || status=$?
    grep -E 'tests passed|tests failed' "$i386_build/picture.log" || true
    [ $status -eq 0 ] || problems+=("picture: $(ctest_log_failure "$i386_build/picture.log")")

    say "checking that x87 float code is refused: geometry/vector2.cpp with -mfpmath=387"
    local command
    command=$(sed -n 's|^  "command": "\(.* -c /src/geometry/vector2\.cpp\)",$|\1|p' \
        "$i386_build/compile_commands.json")
    if [ -z "$command" ]; then
        problems+=("x87 control: no compile command for geometry/vector2.cpp in compile_commands.json")
    elif i386_run "$root" x87 bash -c "$command -mfpmath=387 -fsyntax-only"; then
        problems+=("x87 control: geometry/vector2.cpp compiled with -mfpmath=387 was not refused")
    elif ! grep -q 'static.assert' "$i386_build/x87.log"; then
        problems+=("x87 control: refused, but not by the compile-time check: $(grep -m1 error "$i386_build/x87.log")")
    else
        grep -m1 'static.assert' "$i386_build/x87.log"
    fi

    if [ ${#problems[@]} -gt 0 ]; then
        local detail
        detail=$(printf '%s; ' "${problems[@]}")
        platform_result FAIL "${compiler:-gcc}: ${detail%; } (logs in build/i386)"
        return 1
    fi
    local floatFlags
    floatFlags=$(printf '%s\n' "$command" | grep -oE -- ' -(m[a-z0-9]+(=[a-z0-9]+)?|ffp-[a-z-]+=[a-z]+)' |
        paste -sd' ' - | sed 's/^ *//; s/  */ /g')
    platform_result PASS "${compiler:-gcc} in an i386 root, float flags from CMake only ($floatFlags): $inProcess in-process tests passed, the 1024 leaves and the block exact, the finished window equals koch.pbm, -mfpmath=387 refused at compile time"
}
