# Shared by the scripts in scripts/: installing what the build needs and
# configuring and building a tree. Source it; it defines functions only.

# The Debian packages each kind of work needs, as words of one string each
# (need_packages splits them).
# shellcheck disable=SC2034 # used by the scripts that source this file
TREVANE_BUILD_PACKAGES="g++ cmake libsdl2-dev"
TREVANE_TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev xvfb libx11-dev libpng-dev libxtst-dev libxdamage-dev libgl1-mesa-dri desktop-file-utils appstream weston openbox"
TREVANE_CHECK_PACKAGES="git clang-format clang-tidy shellcheck"
TREVANE_SCREENSHOT_PACKAGES="webp"
TREVANE_PACKAGE_PACKAGES="g++ cmake libsdl2-dev dpkg-dev file"
# The RPM (scripts/package-rpm): rpmbuild, and rpm's queries and rpmlint for
# scripts/test-rpm.
TREVANE_RPM_PACKAGES="rpm rpmlint"
# gnuplot draws the frame intervals' picture.
TREVANE_BENCH_PACKAGES="libbenchmark-dev xvfb libx11-dev libxtst-dev libxdamage-dev libpng-dev libgl1-mesa-dri gnuplot-nox"
# scripts/test-platforms: the Clang target, and the arm64 cross build with its
# extracted root and qemu-user.
TREVANE_CLANG_PACKAGES="clang"
TREVANE_ARM64_PACKAGES="g++-aarch64-linux-gnu qemu-user mmdebstrap cmake"
# The other cross builds of scripts/lib/foreign_linux.sh, the same way.
TREVANE_ARMHF_PACKAGES="g++-arm-linux-gnueabihf qemu-user mmdebstrap cmake"
TREVANE_S390X_PACKAGES="g++-s390x-linux-gnu qemu-user mmdebstrap cmake"
TREVANE_ARMEL_PACKAGES="g++-arm-linux-gnueabi qemu-user mmdebstrap cmake"
TREVANE_PPC64EL_PACKAGES="g++-powerpc64le-linux-gnu qemu-user mmdebstrap cmake"
TREVANE_MIPS64EL_PACKAGES="g++-mips64el-linux-gnuabi64 qemu-user mmdebstrap cmake"
# riscv64 builds in a Debian 13 root with that release's cross compiler: the
# host runs only the picture, under its own qemu-user.
TREVANE_RISCV64_PACKAGES="qemu-user mmdebstrap cmake"
# The Windows target of scripts/test-platforms: the cross compiler, wine, and
# dpkg-source for Debian's SDL2 source package, makensis for the installer and unzip.
TREVANE_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev xvfb nsis unzip"

say() { printf '==> %s\n' "$*"; }

# The names of the packages that are installed, and of those they provide
# (libsdl2-compat-dev provides libsdl2-dev), one a line.
installed_package_names() {
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}, ${Provides}\n' 2>/dev/null |
        sed -n 's/^ii  *//p' | tr ',' '\n' | sed 's/^ *//; s/[ :].*//' | sed '/^$/d' | sort -u
}

# need_packages "LIST"...: installs the Debian packages of the lists (package
# names separated by spaces) that are neither installed nor provided by an
# installed package (so that the user's own SDL, say sdl2-compat, is never
# replaced): directly as root, through sudo otherwise; when neither can be
# used, prints the exact command and fails. apt-get's and dpkg's output goes
# to a log file, whose end is shown when they fail.
need_packages() {
    local missing=() package installed packages
    read -r -a packages <<<"$*"
    installed=$(installed_package_names)
    for package in "${packages[@]}"; do
        grep -qxF "$package" <<<"$installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        local why="this user is not root, and there is no sudo"
        if command -v sudo >/dev/null 2>&1; then
            why="this user is not root, and sudo cannot run without asking: it wants a password and there is no terminal to ask on, or this user may not use sudo at all"
        fi
        if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
            sudo=(sudo)
        else
            say "missing Debian packages, not installed ($why): ${missing[*]}"
            printf 'As root, run\n' >&2
            printf '  apt-get update && apt-get install -y %s\n' "${missing[*]}" >&2
            printf 'then run this again.\n' >&2
            return 1
        fi
    fi
    local log
    log=$(package_log) || return 1
    say "installing Debian packages${sudo:+ through sudo}: ${missing[*]} (apt-get's output: ${log#"$TREVANE_ROOT"/})"
    # sudo asks for the password on the terminal before the output goes to the log.
    [ ${#sudo[@]} -eq 0 ] || sudo -v || return 1
    # Two runs side by side (the platform targets, two checkouts) may install
    # at once: wait for the other's dpkg lock instead of failing at once.
    local wait_lock=(-o DPkg::Lock::Timeout=900)
    if ! {
        "${sudo[@]}" apt-get "${wait_lock[@]}" update &&
            "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_lock[@]}" install -y "${missing[@]}"
    } >"$log" 2>&1 </dev/null; then
        tail -n 20 "$log" >&2
        printf 'Could not install: %s (the end of apt-get'"'"'s output is above; all of it is in %s)\n' \
            "${missing[*]}" "$log" >&2
        printf 'Install them by hand, then run this again:\n  %sapt-get update && %sapt-get install -y %s\n' \
            "${sudo:+sudo }" "${sudo:+sudo }" "${missing[*]}" >&2
        return 1
    fi
    say "installed them, with what they depend on"
}

# The file that apt-get's output goes to: build/packages.log of the checkout,
# or a new file in the temporary folder where build/ cannot be written.
package_log() {
    local log=$TREVANE_ROOT/build/packages.log
    if mkdir -p "$TREVANE_ROOT/build" 2>/dev/null && : 2>/dev/null >>"$log"; then
        printf '%s\n' "$log"
    else
        mktemp "${TMPDIR:-/tmp}/trevane-packages.XXXXXX"
    fi
}

# configure_and_build DIR BUILD_TYPE [cmake options...]
configure_and_build() {
    local dir=$1 type=$2
    shift 2
    say "configuring $dir ($type)"
    cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
    say "building $dir"
    cmake --build "$TREVANE_ROOT/$dir" --parallel "$(trevane_jobs)"
}

# build_tools TARGET...: builds the test tools' TARGETs in build/tools, the
# CMake preset `tools` that scripts/screenshot, regenerate-* and test-package
# use too. Targets of scripts/test-platforms run side by side: one at a time
# configures and builds the folder.
build_tools() {
    local lock
    mkdir -p "$TREVANE_ROOT/build" || return 1
    exec {lock}>"$TREVANE_ROOT/build/tools.lock" || return 1
    if ! flock -n "$lock"; then
        say "waiting for another run that is building build/tools"
        flock "$lock" || return 1
    fi
    say "building $* in build/tools (the CMake preset tools)"
    (cd "$TREVANE_ROOT" && cmake --preset tools >/dev/null &&
        cmake --build --preset tools --parallel "$(trevane_jobs)" --target "$@")
    local status=$?
    exec {lock}>&-
    return $status
}

# How many jobs a build or a check runs at once: TREVANE_JOBS, or one a core.
trevane_jobs() {
    printf '%s\n' "${TREVANE_JOBS:-$(nproc)}"
}

# How many tests CTest runs at once: TREVANE_JOBS, or one a core and at least
# 8 (the end-to-end tests mostly wait on the program's pauses).
trevane_test_jobs() {
    local cores
    cores=$(nproc)
    printf '%s\n' "${TREVANE_JOBS:-$((cores > 8 ? cores : 8))}"
}

# The load average above which CTest starts no more tests (--test-load): the
# load when the tests begin (others' work, and what the build left in the
# average) and one more runnable task a core. Tests then wait while the
# machine is busier than that instead of slowing every run already under way;
# a fixed limit would start none on a machine that others keep busier.
trevane_test_load() {
    local now
    read -r now _ </proc/loadavg
    printf '%s\n' $(($(nproc) + ${now%.*} + 1))
}

# CTest's wall-clock limit on one test, for the tests without a TIMEOUT of
# their own: only the backstop for a test that hangs outside every deadline of
# its own. The end-to-end tests' waits are stretched by the load
# (tests/support/deadline.h), and an in-process test is stopped by the
# processor time it uses (tests/in_process_main.cpp), which no load stretches;
# at a load of 158 the curve's tests took 217 s under qemu.
# shellcheck disable=SC2034 # used by the scripts that source this file
TREVANE_CTEST_TIMEOUT=3600

# The folder for large downloads that later runs reuse (Debian roots, sysroots,
# toolchains, the Windows SDL2 build, the wine prefix): the user's cache folder.
trevane_cache_dir() {
    local dir=${XDG_CACHE_HOME:-$HOME/.cache}/trevane2
    mkdir -p "$dir" && printf '%s\n' "$dir"
}

# cache_key WORDS...: a short name for what a cached folder holds, so that a
# change of its contents gives a new folder instead of a stale one.
cache_key() {
    printf '%s\n' "$*" | sha256sum | cut -c1-12
}

# run_ctest DIR [ctest options...]: CTest on the tests of the build in DIR.
# CTest before 3.20 (Debian 11's 3.18) has no --test-dir, ignores it and runs
# no test with status 0: it runs in the build folder instead.
run_ctest() {
    local dir=$1
    shift
    (cd "$dir" && ctest "$@")
}

# A cached folder's name as a person types it: ~ for the home folder.
cached_short() {
    printf '%s' "${1/#"$HOME"/\~}"
}

# cache_lock FOLDER: holds a lock on the cached FOLDER until the calling
# (sub)shell ends, so that two runs never make the same folder at once; says
# so when it has to wait.
cache_lock() {
    local lock
    exec {lock}>"$1.lock"
    if ! flock -n "$lock"; then
        say "waiting for another run that is making $(cached_short "$1")" >&2
        flock "$lock"
    fi
}

# The host's apt proxy (Acquire::http::Proxy), or nothing: apt in a Debian
# root and mmdebstrap read none of the host's configuration.
host_apt_proxy() {
    apt-config dump Acquire::http::Proxy 2>/dev/null |
        sed -n 's/^Acquire::http::Proxy "\(.*\)";$/\1/p'
}
