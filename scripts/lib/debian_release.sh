# The Debian releases that the program is proven on besides the machine's own:
# the README's test command, ./scripts/test, run as a user of the release runs
# it (lint, the sanitizer build and the normal build, the end-to-end tests on
# X11 and Wayland among them), in a cached root of the release with its own
# compiler, CMake, SDL, clang-format, clang-tidy and shellcheck.
# Source it after common.sh and debian_root.sh; it defines functions only.
#
#   debian_release_packages SDL_PACKAGE
#       Prints the packages of such a root, one a line: build-essential,
#       sudo and passwd (for the user), and what ./scripts/test installs, with SDL_PACKAGE for
#       libsdl2-dev. With them all there, ./scripts/test installs nothing.
#
#   debian_release_suite LABEL SUITE SDL_PACKAGE [PACKAGE...]
#       Makes or reuses the root, with the PACKAGEs too, copies the checkout into the home folder of
#       a user who has sudo, and there runs ./scripts/test as that user,
#       ending with platform_result; LABEL names the target in what it says.
#       The copy's build folder is build/LABEL of the checkout, made afresh
#       each run and kept, with the run's whole output in build/LABEL/test.log.

debian_release_packages() {
    local sdl=$1 package
    printf '%s\n' build-essential sudo passwd
    for package in $TREVANE_BUILD_PACKAGES $TREVANE_TEST_PACKAGES $TREVANE_CHECK_PACKAGES; do
        case $package in
        libsdl2-dev) printf '%s\n' "$sdl" ;;
        *) printf '%s\n' "$package" ;;
        esac
    done
}

# Runs inside a root as root: makes USER (unless it is root) with sudo
# that asks no password, copies the checkout from /src into CHECKOUT (less
# its build folder, on which a folder of the host is mounted), then runs
# COMMAND there as USER with a login's environment and a runtime folder, as
# a desktop session has one (SDL3 looks for Wayland there first).
# Arguments: USER CHECKOUT JOBS COMMAND...
# shellcheck disable=SC2016 # expanded by the shell in the root
TREVANE_RELEASE_RUN='
set -e
user=$1 checkout=$2 jobs=$3
shift 3
home=$(dirname "$checkout")
# As an installed system names itself, so that sudo finds its own host.
grep -qw "$(hostname)" /etc/hosts 2>/dev/null || printf "127.0.1.1 %s\n" "$(hostname)" >>/etc/hosts
if [ "$user" != root ]; then
    useradd --home-dir "$home" --shell /bin/bash "$user"
    printf "%s ALL=(ALL) NOPASSWD: ALL\n" "$user" >/etc/sudoers.d/trevane
    chmod 0440 /etc/sudoers.d/trevane
fi
tar -C /src --exclude=./build -cf - . | tar -C "$checkout" -xf -
chown -R "$user:" "$home"
uid=$(id -u "$user")
mkdir -m 0700 "/tmp/runtime-$uid"
chown "$user:" "/tmp/runtime-$uid"
cd "$checkout"
environment=(HOME="$home" USER="$user" LOGNAME="$user" XDG_RUNTIME_DIR="/tmp/runtime-$uid")
[ -z "$jobs" ] || environment+=(TREVANE_JOBS="$jobs")
exec runuser -u "$user" -- env "${environment[@]}" "$@"
'

# release_in_root ROOT BUILD USER JOBS [in_debian_root options] -- COMMAND...
#     COMMAND as USER (trevane, with sudo, or root) in a copy of the checkout
#     in the home folder, in ROOT; the copy's build folder is the host's
#     folder BUILD. JOBS, when not empty, is TREVANE_JOBS.
release_in_root() {
    local root=$1 build=$2 user=$3 jobs=$4 home=/home/$3 options=()
    shift 4
    [ "$user" != root ] || home=/root
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    in_debian_root "$root" "${options[@]}" --ro-bind "$TREVANE_ROOT:/src" --bind "$build:$home/trevane2/build" \
        -- bash -c "$TREVANE_RELEASE_RUN" release_in_root "$user" "$home/trevane2" "$jobs" "$@"
}

# The release's root may run next to other targets: its builds, clang-tidy
# and tests keep to a share of the machine.
TREVANE_RELEASE_JOBS=6

debian_release_suite() {
    local label=$1 suite=$2 sdl=$3 root packages build=$TREVANE_ROOT/build/$1 versions status=0
    shift 3
    mapfile -t packages < <(debian_release_packages "$sdl")
    packages+=("$@")
    root=$(debian_suite_root "$suite" amd64 "${packages[@]}") || {
        platform_result FAIL "no Debian $suite root: mmdebstrap failed or needs root (see above)"
        return 1
    }
    # shellcheck disable=SC2016 # dpkg-query's own ${...} fields
    versions=$(chroot "$root" dpkg-query -W -f='${Package} ${Version}\n' \
        cmake g++ libsdl2-2.0-0 libsdl2-compat libsdl3-0 weston clang-tidy shellcheck \
        libdecor-0-plugin-1-gtk 2>/dev/null |
        awk 'NF == 2 { printf "%s%s %s", sep, $1, $2; sep = ", " }')
    say "$label: Debian $suite with $versions"

    rm -rf "$build"
    mkdir -p "$build"
    say "running ./scripts/test in the $suite root as a user with sudo (output: build/$label/test.log)"
    release_in_root "$root" "$build" trevane "$TREVANE_RELEASE_JOBS" -- ./scripts/test \
        >"$build/test.log" 2>&1 || status=$?
    grep -E '^==> ' "$build/test.log" || true
    release_ctest_logs "$build/test.log" "$build"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$build/test.log"
        platform_result FAIL "./scripts/test failed in Debian $suite ($versions), status $status: $(release_failure "$build")"
        return 1
    fi
    release_report "./scripts/test in Debian $suite ($versions)" "$build"
}

# release_report WHAT DIR: platform_result for a scripts/test run that passed:
# how many tests each build passed, once both builds' CTest logs show that
# the leaves and the reference picture were tested.
release_report() {
    local what=$1 dir=$2 build counts=()
    for build in asan test; do
        if ! ctest_log_proves_picture "$dir/$build.ctest.log"; then
            platform_result FAIL "$what: the $build build did not test the leaves or the reference picture (see $dir/test.log)"
            return 1
        fi
        counts+=("$(ctest_log_count "$dir/$build.ctest.log")")
    done
    platform_result PASS "lint clean, ${counts[0]} tests passed in the sanitizer build and ${counts[1]} in the normal build, leaves and picture exact: $what"
}

# release_ctest_logs LOG DIR: splits scripts/test's LOG into the sanitizer
# build's and the normal build's CTest output, DIR/asan.ctest.log and
# DIR/test.ctest.log. The summary that follows them names both builds' counts,
# so it belongs to neither.
release_ctest_logs() {
    local log=$1 dir=$2
    sed -n '/^==> running the tests in the sanitizer build/,/^==> running the tests in the normal build/p' \
        "$log" >"$dir/asan.ctest.log"
    sed -n '/^==> running the tests in the normal build/,/^==> summary/p' "$log" >"$dir/test.ctest.log"
}

# release_failure DIR: the step of scripts/test that failed, and what its
# tests say of the failure when it was one of the two test runs.
release_failure() {
    local dir=$1 step
    step=$(grep -E '^==> ' "$dir/test.log" | tail -n 1 | sed 's/^==> //')
    if [ -s "$dir/test.ctest.log" ]; then
        printf '%s: %s' "$step" "$(ctest_log_failure "$dir/test.ctest.log")"
    elif [ -s "$dir/asan.ctest.log" ]; then
        printf '%s: %s' "$step" "$(ctest_log_failure "$dir/asan.ctest.log")"
    else
        printf '%s (see build/%s/test.log)' "$step" "$(basename "$dir")"
    fi
}
