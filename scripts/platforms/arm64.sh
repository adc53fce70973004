# Sourced by scripts/test-platforms: defines platform_arm64.
#
# A cross build with g++-aarch64-linux-gnu against an arm64 Debian bookworm
# root that mmdebstrap extracts (nothing in it is installed or run), kept in
# the cache folder. The in-process suite, the leaves and the reference picture
# among them, runs under qemu-user through CMake's cross-compiling emulator.

. "$TREVANE_ROOT/scripts/lib/debian_root.sh"

TREVANE_ARM64_ROOT_PACKAGES="libc6-dev libstdc++-12-dev libsdl2-dev libgtest-dev libpng-dev"

# Prints the folder of the arm64 root, extracting it first when the cache has
# none with these packages from this mirror.
arm64_sysroot() {
    local mirror key root
    mirror=$(debian_mirror)
    key=$(cache_key arm64 bookworm "$mirror" "$TREVANE_ARM64_ROOT_PACKAGES")
    root=$(trevane_cache_dir)/arm64-sysroot-$key
    # One extraction at a time: another run may be making the same root.
    (
        cache_lock "$root"
        if [ -e "$root/usr/lib/aarch64-linux-gnu/libSDL2.so" ]; then
            say "reusing the arm64 root $root"
        else
            say "extracting an arm64 bookworm root from $mirror into $root: $TREVANE_ARM64_ROOT_PACKAGES"
            rm -rf "$root.partial"
            mmdebstrap --quiet --variant=extract --arch=arm64 \
                --include="${TREVANE_ARM64_ROOT_PACKAGES// /,}" \
                bookworm "$root.partial" "$mirror" || exit 1
            rm -rf "$root"
            mv "$root.partial" "$root"
        fi
    ) >&2 || return 1
    printf '%s\n' "$root"
}

platform_arm64() {
    need_packages "$TREVANE_ARM64_PACKAGES" || {
        platform_result FAIL "missing host packages: $TREVANE_ARM64_PACKAGES"
        return
    }
    local root build=build/arm64
    root=$(arm64_sysroot) || {
        platform_result FAIL "could not extract the arm64 root"
        return
    }
    configure_and_build "$build" RelWithDebInfo -DTREVANE_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" \
        -DTREVANE_SYSROOT="$root" || {
        platform_result FAIL "the cross build failed"
        return
    }
    local control
    control=$(arm64_contraction_is_caught "$root") || return
    say "running the in-process suite under qemu-aarch64"
    platform_ctest "the in-process suite under qemu-aarch64; $control" "$build" -LE e2e --parallel "$(nproc)"
}

# The negative control: the vector tests built with every multiply and add
# free to fuse (-ffp-contract=fast, which arm64 compilers take up eagerly) must
# fail. A launcher puts the flag after the build's own -ffp-contract=off.
arm64_contraction_is_caught() {
    local root=$1 build=build/arm64-contract launcher
    mkdir -p "$TREVANE_ROOT/$build"
    launcher=$TREVANE_ROOT/$build/fuse-multiply-add
    printf '#!/bin/sh\nexec "$@" -ffp-contract=fast\n' >"$launcher"
    chmod +x "$launcher"
    say "building the vector tests with -ffp-contract=fast: they must fail" >&2
    cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/cmake/toolchains/aarch64-linux-gnu.cmake" \
        -DTREVANE_SYSROOT="$root" -DTREVANE_BENCHMARKS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >/dev/null &&
        cmake --build "$TREVANE_ROOT/$build" --target geometry_tests --parallel "$(nproc)" >/dev/null || {
        platform_result FAIL "the -ffp-contract=fast control build failed"
        return 1
    }
    if run_ctest "$TREVANE_ROOT/$build" -R '^Vector2[.]' >"$TREVANE_ROOT/$build/ctest.log" 2>&1; then
        platform_result FAIL "a build with -ffp-contract=fast passes the vector tests: fused code goes unnoticed"
        return 1
    fi
    printf 'a -ffp-contract=fast build fails %s vector tests\n' \
        "$(grep -oE '[0-9]+ tests? failed' "$TREVANE_ROOT/$build/ctest.log" | grep -oE '^[0-9]+')"
}
