# Shared by the scripts in scripts/: installing what the build needs and
# configuring and building a tree. Source it; it defines functions only.

# The Debian packages each kind of work needs.
TREVANE_BUILD_PACKAGES="g++ cmake libsdl2-dev"
TREVANE_TEST_PACKAGES="googletest libgtest-dev libbenchmark-dev xvfb libx11-dev libpng-dev libxtst-dev libxdamage-dev libgl1-mesa-dri desktop-file-utils appstream weston openbox"
TREVANE_CHECK_PACKAGES="git clang-format clang-tidy"
TREVANE_SCREENSHOT_PACKAGES="webp"
TREVANE_ICON_PACKAGES="imagemagick"
TREVANE_PACKAGE_PACKAGES="g++ cmake libsdl2-dev dpkg-dev file"
TREVANE_BENCH_PACKAGES="libbenchmark-dev xvfb libx11-dev libxtst-dev libxdamage-dev libpng-dev libgl1-mesa-dri"
# scripts/test-platforms: the Clang target, and the arm64 cross build with its
# extracted root and qemu-user.
TREVANE_CLANG_PACKAGES="clang"
TREVANE_ARM64_PACKAGES="g++-aarch64-linux-gnu qemu-user mmdebstrap cmake"
# The Windows target of scripts/test-platforms: the cross compiler, wine, and
# dpkg-source for Debian's SDL2 source package.
TREVANE_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev xvfb"

say() { printf '==> %s\n' "$*"; }

# Installs the Debian packages that are not installed yet: directly as root,
# through sudo otherwise; when neither works, prints the exact command and fails.
need_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    say "installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
            sudo=(sudo)
        else
            printf 'Missing Debian packages: %s\n' "${missing[*]}" >&2
            printf 'Install them as root, then run this again:\n  apt-get update && apt-get install -y %s\n' \
                "${missing[*]}" >&2
            return 1
        fi
    fi
    if ! { "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"; } >&2; then
        printf 'Could not install: %s\n' "${missing[*]}" >&2
        printf 'Install them by hand, then run this again:\n  sudo apt-get update && sudo apt-get install -y %s\n' \
            "${missing[*]}" >&2
        return 1
    fi
}

# configure_and_build DIR BUILD_TYPE [cmake options...]
configure_and_build() {
    local dir=$1 type=$2
    shift 2
    say "configuring $dir ($type)"
    cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null || return 1
    say "building $dir"
    cmake --build "$TREVANE_ROOT/$dir" --parallel "$(nproc)"
}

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
