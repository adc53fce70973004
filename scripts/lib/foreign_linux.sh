# Linux on another processor, proven on this one: a cross build with Debian's
# cross compiler against a Debian root of that architecture, its tests and the
# program run under qemu-user. Shared by scripts/platforms/arm64.sh, armhf.sh,
# s390x.sh and riscv64.sh. Source it after common.sh; it defines functions only.
#
#   foreign_linux_platform ARCH
#       The whole target for the Debian architecture ARCH, ending with
#       platform_result:
#       - extracts (or reuses) a Debian root of ARCH with mmdebstrap
#         (--variant=extract: nothing in it is installed or run), kept in the
#         cache folder as ARCH-sysroot-KEY;
#       - builds the project with cmake/toolchains/TRIPLET.cmake against it,
#         warnings as errors, in build/ARCH, made afresh each run;
#       - on a processor with a fused multiply-add instruction, the negative
#         control: the vector tests built with -ffp-contract=fast must fail;
#       - runs the in-process suite (the 1024 leaves and the block exact, the
#         vector rows) under qemu-user through CMake's cross-compiling
#         emulator;
#       - runs the foreign trevane2 under qemu-user in a private Xvfb of the
#         host's with trevane_xprobe, on SDL's software renderer (Mesa's
#         llvmpipe under qemu-user draws too slowly), until the curve is
#         done: the window must equal tests/data/koch.pbm (foreign_picture).

. "$TREVANE_ROOT/scripts/lib/debian_root.sh"

# Each target may run next to others: its build and its tests keep to a share
# of the machine.
TREVANE_FOREIGN_BUILD_JOBS=6
TREVANE_FOREIGN_TEST_JOBS=8

# What goes into a root: the libraries the build links and the program needs.
# Debian 12 (bookworm) has no riscv64; Debian 13 (trixie) is its first release.
# The cross compiler is the host's (GCC 12): it brings its own libstdc++, which
# a trixie root would have in a newer version only.
foreign_root_packages() {
    case $1 in
    riscv64) printf '%s\n' "libc6-dev libsdl2-dev libgtest-dev libpng-dev" ;;
    *) printf '%s\n' "libc6-dev libstdc++-12-dev libsdl2-dev libgtest-dev libpng-dev" ;;
    esac
}

# foreign_arch ARCH: sets the architecture's facts: foreign_triplet (the cross
# compiler's and the multiarch folder's name), foreign_qemu, foreign_suite,
# foreign_big_endian (yes or no), foreign_fma (yes when the processor's base instruction set fuses a multiply
# and an add, so that a -ffp-contract=fast build must fail the vector tests)
# and foreign_packages (the host's).
foreign_arch() {
    foreign_suite=bookworm foreign_fma=yes foreign_big_endian=no
    case $1 in
    arm64)
        foreign_triplet=aarch64-linux-gnu foreign_qemu=qemu-aarch64
        foreign_packages=$TREVANE_ARM64_PACKAGES
        ;;
    armhf)
        # Debian's armhf is ARMv7 with VFPv3-D16 and no NEON: IEEE single
        # precision, and no fused multiply-add instruction (that came with
        # VFPv4), so there is nothing for -ffp-contract=fast to fuse.
        foreign_triplet=arm-linux-gnueabihf foreign_qemu=qemu-arm foreign_fma=no
        foreign_packages=$TREVANE_ARMHF_PACKAGES
        ;;
    s390x)
        foreign_triplet=s390x-linux-gnu foreign_qemu=qemu-s390x foreign_big_endian=yes
        foreign_packages=$TREVANE_S390X_PACKAGES
        ;;
    riscv64)
        foreign_triplet=riscv64-linux-gnu foreign_qemu=qemu-riscv64 foreign_suite=trixie
        foreign_packages=$TREVANE_RISCV64_PACKAGES
        ;;
    *)
        printf 'foreign_arch: no cross build for %s\n' "$1" >&2
        return 1
        ;;
    esac
}

# foreign_sysroot ARCH: prints the folder of the root, extracting it first
# when the cache has none with these packages from this mirror.
foreign_sysroot() {
    local arch=$1 mirror key root packages
    packages=$(foreign_root_packages "$arch")
    mirror=$(debian_mirror)
    key=$(cache_key "$arch" "$foreign_suite" "$mirror" "$packages")
    root=$(trevane_cache_dir)/$arch-sysroot-$key
    # One extraction at a time: another run may be making the same root.
    (
        cache_lock "$root"
        if [ -e "$root/usr/lib/$foreign_triplet/libSDL2.so" ]; then
            say "reusing the $arch root $root"
        else
            say "extracting an $arch $foreign_suite root from $mirror into $root: $packages"
            rm -rf "$root.partial"
            local options=() proxy
            # mmdebstrap reads none of the host's apt configuration: bring its proxy.
            proxy=$(host_apt_proxy)
            [ -z "$proxy" ] || options+=(--aptopt="Acquire::http::Proxy \"$proxy\"")
            mmdebstrap --quiet --variant=extract --arch="$arch" "${options[@]}" \
                --include="${packages// /,}" \
                "$foreign_suite" "$root.partial" "$mirror" || exit 1
            # From trixie on, packages put everything under /usr and leave the
            # links /lib -> usr/lib and the like to be made at installation,
            # which an extraction never does; the linker and qemu-user look
            # for the loader and libc under /lib.
            local top
            for top in bin lib sbin; do
                [ -e "$root.partial/$top" ] || ln -s "usr/$top" "$root.partial/$top"
            done
            rm -rf "$root"
            mv "$root.partial" "$root"
        fi
    ) >&2 || return 1
    printf '%s\n' "$root"
}

# foreign_tools: builds the host's trevane_xprobe in build/foreign-tools, one
# target at a time (they share it); prints the tool's path.
foreign_tools() {
    local tools=$TREVANE_ROOT/build/foreign-tools
    mkdir -p "$(dirname "$tools")"
    (
        cache_lock "$tools"
        say "building the host's trevane_xprobe in build/foreign-tools"
        cmake -S "$TREVANE_ROOT" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DTREVANE_BENCHMARKS=OFF \
            >/dev/null &&
            cmake --build "$tools" --parallel "$TREVANE_FOREIGN_BUILD_JOBS" --target trevane_xprobe \
                >"$tools.log" 2>&1 || {
            tail -n 20 "$tools.log"
            exit 1
        }
    ) >&2 || return 1
    printf '%s\n' "$tools/tests/tools/trevane_xprobe"
}

# foreign_configure ARCH ROOT BUILD [cmake options...]: configures BUILD for ARCH.
foreign_configure() {
    local arch=$1 root=$2 build=$3
    shift 3
    local link=()
    # The host's cross compiler links against its own libc (bookworm's) before
    # the root's: a root of a later release, whose SDL needs a later libc,
    # must come first.
    if [ "$foreign_suite" != bookworm ]; then
        link=("-DCMAKE_EXE_LINKER_FLAGS=-L$root/usr/lib/$foreign_triplet"
            "-DCMAKE_SHARED_LINKER_FLAGS=-L$root/usr/lib/$foreign_triplet")
    fi
    cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/cmake/toolchains/$foreign_triplet.cmake" \
        -DTREVANE_SYSROOT="$root" "${link[@]}" "$@"
}

# foreign_contraction_is_caught ARCH ROOT: the negative control. The vector
# tests built with every multiply and add free to fuse (-ffp-contract=fast,
# which GCC takes up eagerly where the processor has the instruction) must
# fail. A launcher puts the flag after the build's own -ffp-contract=off.
# Prints what it saw.
foreign_contraction_is_caught() {
    local arch=$1 root=$2 build=build/$1-contract launcher log
    rm -rf "${TREVANE_ROOT:?}/$build"
    mkdir -p "$TREVANE_ROOT/$build"
    launcher=$TREVANE_ROOT/$build/fuse-multiply-add
    log=$TREVANE_ROOT/$build/ctest.log
    printf '#!/bin/sh\nexec "$@" -ffp-contract=fast\n' >"$launcher"
    chmod +x "$launcher"
    say "building the vector tests with -ffp-contract=fast: they must fail" >&2
    foreign_configure "$arch" "$root" "$build" -DTREVANE_BENCHMARKS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >"$TREVANE_ROOT/$build/configure.log" 2>&1 &&
        cmake --build "$TREVANE_ROOT/$build" --target geometry_tests \
            --parallel "$TREVANE_FOREIGN_BUILD_JOBS" >"$TREVANE_ROOT/$build/build.log" 2>&1 || {
        platform_result FAIL "the -ffp-contract=fast control build failed (see $build)"
        return 1
    }
    if run_ctest "$TREVANE_ROOT/$build" -R '^Vector2[.]' >"$log" 2>&1; then
        platform_result FAIL "a build with -ffp-contract=fast passes the vector tests: fused code goes unnoticed"
        return 1
    fi
    printf 'a -ffp-contract=fast build fails %s vector tests\n' \
        "$(grep -oE '[0-9]+ tests? failed' "$log" | grep -oE '^[0-9]+')"
}

# foreign_picture ARCH ROOT BUILD XPROBE: the cross-built trevane2 under
# qemu-user in a private Xvfb until the curve is done; its window must equal
# the reference. Prints what it saw; on failure, what differed.
#
# SDL's software renderer, named by SDL_RENDER_DRIVER=software, and SDL's own
# X11 window framebuffer under it (SDL_FRAMEBUFFER_ACCELERATION=0; otherwise
# SDL backs the window with an OpenGL texture, and Mesa's llvmpipe under
# qemu-user draws a frame in a quarter of a second). trevane_xprobe clears
# SDL_RENDER_DRIVER for the program it starts: env sets both again.
#
# A big-endian client shares its images with this little-endian Xvfb through
# MIT-SHM unconverted (SDL marks them big-endian, but the server reads shared
# memory as its own): the window would be blue where it is black. A real
# big-endian machine never meets this (its own X server is big-endian, and a
# remote one has no shared memory), so its Xvfb is started without MIT-SHM,
# as a remote server is: Xlib then converts each image on its way.
foreign_picture() {
    local arch=$1 root=$2 build=$3 xprobe=$4 out=$TREVANE_ROOT/$3/picture path=$PATH how=""
    mkdir -p "$out"
    if [ "$foreign_big_endian" = yes ]; then
        mkdir -p "$out/bin"
        printf '#!/bin/sh\nexec %s "$@" -extension MIT-SHM\n' "$(command -v Xvfb)" >"$out/bin/Xvfb"
        chmod +x "$out/bin/Xvfb"
        path=$out/bin:$PATH how=", an Xvfb without MIT-SHM"
    fi
    say "running trevane2 under $foreign_qemu in a private Xvfb until the curve is done" \
        "(SDL_RENDER_DRIVER=software$how)" >&2
    # The last leaf is the only one that reaches (639, 240). Under qemu-user
    # the curve is slow: on s390x it was captured after 137 s on an idle
    # machine, and not within 140 s beside the three release suites. Give up
    # only after 10 minutes.
    if ! PATH=$path "$xprobe" --wait-seconds 20.48 --give-up-seconds 600 --wait-pixel 639,240 \
        --png "$out/window.png" --expect "$TREVANE_ROOT/tests/data/koch.pbm" \
        "$(command -v env)" SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
        "$(command -v "$foreign_qemu")" -L "$root" "$TREVANE_ROOT/$build/app/trevane2" \
        >"$out/xprobe.txt" 2>"$out/xprobe.log"; then
        cat "$out/xprobe.log" >&2
        printf '%s\n' "$(sed -n 's/^trevane_xprobe: //p' "$out/xprobe.log" | tail -n 1)"
        return 1
    fi
    printf '%s (SDL_RENDER_DRIVER=software%s), captured after %s\n' \
        "$(sed -n 's/^captured \([0-9]*x[0-9]*\) .*/\1/p' "$out/xprobe.txt")" "$how" \
        "$(sed -n 's/^captured [0-9]*x[0-9]* after //p' "$out/xprobe.txt")"
}

foreign_linux_platform() {
    local arch=$1 foreign_triplet foreign_qemu foreign_suite foreign_fma foreign_big_endian foreign_packages
    foreign_arch "$arch" || {
        platform_result FAIL "no cross build for $arch"
        return
    }
    need_packages "$foreign_packages" "$TREVANE_BUILD_PACKAGES" "$TREVANE_TEST_PACKAGES" || {
        platform_result FAIL "missing host packages: $foreign_packages $TREVANE_BUILD_PACKAGES $TREVANE_TEST_PACKAGES"
        return
    }
    local root build=build/$arch xprobe
    root=$(foreign_sysroot "$arch") || {
        platform_result FAIL "could not extract the $arch root"
        return
    }
    xprobe=$(foreign_tools) || {
        platform_result FAIL "the host's trevane_xprobe did not build"
        return
    }
    rm -rf "${TREVANE_ROOT:?}/$build"
    mkdir -p "$TREVANE_ROOT/$build"
    say "configuring $build for $arch ($foreign_triplet-g++ against the $foreign_suite root)"
    foreign_configure "$arch" "$root" "$build" -DTREVANE_WARNINGS_AS_ERRORS=ON \
        >"$TREVANE_ROOT/$build/configure.log" 2>&1 || {
        tail -n 20 "$TREVANE_ROOT/$build/configure.log"
        platform_result FAIL "configuring the cross build failed (see $build/configure.log)"
        return
    }
    say "building $build ($TREVANE_FOREIGN_BUILD_JOBS jobs)"
    cmake --build "$TREVANE_ROOT/$build" --parallel "$TREVANE_FOREIGN_BUILD_JOBS" \
        >"$TREVANE_ROOT/$build/build.log" 2>&1 || {
        grep -m 10 -E 'error' "$TREVANE_ROOT/$build/build.log" || tail -n 20 "$TREVANE_ROOT/$build/build.log"
        platform_result FAIL "the cross build failed (see $build/build.log)"
        return
    }
    local compiler float control
    compiler=$("$foreign_triplet-g++" -dumpfullversion)
    # The float code the compiler makes by default, as it says: the ISA, FPU and ABI.
    float=$("$foreign_triplet-g++" -Q --help=target 2>/dev/null |
        awk '$1 ~ /^-m(arch|fpu|float-abi|abi)=$/ && $2 != "" { printf "%s%s%s", sep, $1, $2; sep = " " }')
    if [ "$foreign_fma" = yes ]; then
        control=$(foreign_contraction_is_caught "$arch" "$root") || return
    else
        # Nothing to fuse: the program's code must hold no fused multiply-add.
        local fused
        fused=$("$foreign_triplet-objdump" -d "$TREVANE_ROOT/$build/app/trevane2" |
            grep -cE '\svfn?m[as]\.' || true)
        [ "$fused" -eq 0 ] || {
            platform_result FAIL "trevane2 holds $fused fused multiply-add instructions"
            return
        }
        control="no fused multiply-add in trevane2 (${float:-the default float code})"
    fi
    say "running the in-process suite under $foreign_qemu"
    local status=0 log=$TREVANE_ROOT/$build/ctest.log
    run_ctest "$TREVANE_ROOT/$build" --output-on-failure --timeout "$TREVANE_CTEST_TIMEOUT" -LE e2e \
        --parallel "$TREVANE_FOREIGN_TEST_JOBS" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        platform_result FAIL "in-process under $foreign_qemu: $(ctest_log_failure "$log") (see $build/ctest.log)"
        return
    fi
    # A suite without these proves nothing about the leaves, the block or the vector rows.
    local test
    for test in 'KochTest[.]LeavesAreTheCheckedInList' 'Reference[.]IsTheBlockAfterTheLastLeaf' 'Vector2[.][A-Za-z]+'; do
        grep -qE "Test +#[0-9]+: $test [.]* +Passed" "$log" || {
            platform_result FAIL "in-process under $foreign_qemu: no $test test passed (see $build/ctest.log)"
            return
        }
    done
    local passed picture
    passed=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$')
    picture=$(foreign_picture "$arch" "$root" "$build" "$xprobe") || {
        platform_result FAIL "the picture under $foreign_qemu: $picture"
        return
    }
    platform_result PASS "g++ $compiler against a Debian $foreign_suite $arch root, under $foreign_qemu: $passed in-process tests passed, the 1024 leaves and the block exact; the window $picture = koch.pbm; $control"
}
