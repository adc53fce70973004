# Linux on another processor, proven on this one: a cross build with Debian's
# cross compiler against a Debian root of that architecture, its tests and the
# program run under qemu-user. Shared by scripts/platforms/arm64.sh, armhf.sh,
# armel.sh, s390x.sh, ppc64el.sh, mips64el.sh and riscv64.sh. Source it after
# common.sh; it defines functions only.
#
#   foreign_linux_platform ARCH
#       The whole target for the Debian architecture ARCH, ending with
#       platform_result:
#       - extracts (or reuses) a Debian root of ARCH with mmdebstrap
#         (--variant=extract: nothing in it is installed or run), kept in the
#         cache folder as ARCH-sysroot-KEY; riscv64 instead builds in a
#         Debian 13 root of the host's architecture with that release's cross
#         compiler and ARCH's libraries beside its own (multiarch), kept as
#         the other Debian roots are (scripts/lib/debian_root.sh);
#       - builds the project with cmake/toolchains/TRIPLET.cmake against it,
#         warnings as errors, in build/ARCH, made afresh each run;
#       - the contraction check: trevane2 must hold none of the processor's
#         fused multiply-add instructions (foreign_fused names them), and the
#         negative control, the vector tests built with -ffp-contract=fast
#         (and, where the default float code has no such instruction, an FPU
#         that has one), must hold some and fail; where the compiler fuses
#         nothing even so, the summary says that there is no control;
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

# What goes into an extracted root: the libraries the build links and the
# program needs. The cross compiler is the host's (GCC 12): it brings its own
# libstdc++.
foreign_root_packages() {
    printf '%s\n' "libc6-dev libstdc++-12-dev libsdl2-dev libgtest-dev libpng-dev"
}

# riscv64's build root: Debian 12 (bookworm) has no riscv64, Debian 13
# (trixie) is its first release, and bookworm's cross linker (binutils 2.40)
# dies with signal 11 linking against trixie's libraries. So the build runs in
# a trixie root of the host's architecture with trixie's own cross compiler
# (crossbuild-essential-riscv64) and riscv64's libraries installed beside the
# root's own, and qemu-user to run the tests there.
foreign_build_root_packages() {
    local arch=$1
    printf '%s\n' "crossbuild-essential-$arch" cmake make qemu-user \
        "libc6-dev:$arch" "libsdl2-dev:$arch" "libgtest-dev:$arch" "libpng-dev:$arch"
}

# foreign_arch ARCH: sets the architecture's facts: foreign_triplet (the cross
# compiler's and the multiarch folder's name), foreign_qemu, foreign_suite,
# foreign_builder (host: the host's cross compiler against an extracted root;
# root: the compiler of a root of foreign_suite, see foreign_build_root_packages),
# foreign_big_endian (yes or no), foreign_fused (an extended regular
# expression of the mnemonics, as objdump writes them, of the processor's
# fused multiply-add instructions), foreign_control_flags (what the negative
# control adds to -ffp-contract=fast: an FPU with such an instruction where
# the default float code has none), foreign_can_fuse (yes when GCC can fuse on
# this processor, so that the control must hold fused instructions; no where
# it cannot, and the summary says so), foreign_cpu (the CPU qemu-user is told
# to be, QEMU_CPU, or nothing for its default) and foreign_packages (the host's).
foreign_arch() {
    foreign_suite=bookworm foreign_builder=host foreign_big_endian=no foreign_can_fuse=yes
    foreign_control_flags="" foreign_cpu=""
    case $1 in
    arm64)
        # Scalar fmadd, fmsub, fnmadd, fnmsub; vector fmla, fmls.
        foreign_triplet=aarch64-linux-gnu foreign_qemu=qemu-aarch64
        foreign_fused='fn?m(add|sub)|fml[as]'
        foreign_packages=$TREVANE_ARM64_PACKAGES
        ;;
    armhf | armel)
        # Debian's armhf is ARMv7 with VFPv3-D16 and no NEON, hard float;
        # armel is ARMv5TE with soft float (no FPU at all: each float
        # operation is a call into libgcc). Neither has a fused multiply-add
        # instruction: VFPv4's vfma, vfms, vfnma and vfnms came later (VFP's
        # older vmla rounds twice, and does not count). The control builds
        # for VFPv4 (on armel with the soft-float calling convention, softfp),
        # which qemu-arm's default CPU runs.
        foreign_qemu=qemu-arm foreign_fused='vfn?m[as][.]f(16|32|64)'
        if [ "$1" = armhf ]; then
            foreign_triplet=arm-linux-gnueabihf foreign_packages=$TREVANE_ARMHF_PACKAGES
            foreign_control_flags="-mfpu=vfpv4"
        else
            foreign_triplet=arm-linux-gnueabi foreign_packages=$TREVANE_ARMEL_PACKAGES
            foreign_control_flags="-march=armv7-a -mfloat-abi=softfp -mfpu=vfpv4"
        fi
        ;;
    s390x)
        # maebr, madbr, msebr, msdbr (and their storage forms maeb, madb, ...);
        # the vector facility's vfmasb, wfmadb, vfmssb, vfnmadb, ...
        foreign_triplet=s390x-linux-gnu foreign_qemu=qemu-s390x foreign_big_endian=yes
        foreign_fused='m[as][ed]br?|[vw]fn?m[as][sd]b'
        foreign_packages=$TREVANE_S390X_PACKAGES
        ;;
    ppc64el)
        # The FPU's fmadd(s), fmsub(s), fnmadd(s), fnmsub(s), with or without
        # the record form's dot; VSX's xsmaddasp, xsmaddmdp, xvmaddasp,
        # xsnmsubadp, ... (POWER8 is Debian's ppc64el baseline).
        foreign_triplet=powerpc64le-linux-gnu foreign_qemu=qemu-ppc64le
        foreign_fused='fn?m(add|sub)s?[.]?|x[sv]n?m(add|sub)[am][sd]p'
        foreign_packages=$TREVANE_PPC64EL_PACKAGES
        ;;
    mips64el)
        # MIPS IV's madd.s, msub.s, nmadd.s, nmsub.s (.d for double) and
        # release 6's maddf.s and msubf.s. Debian's GCC builds for
        # -march=mips64r2 with -mno-madd4 (on some processors madd.s is fused
        # and on others not, so it is never used): it fuses nothing even with
        # -ffp-contract=fast, and there is no control to fail.
        foreign_triplet=mips64el-linux-gnuabi64 foreign_qemu=qemu-mips64el foreign_can_fuse=no
        foreign_fused='n?m(add|sub)f?[.][sd]'
        foreign_packages=$TREVANE_MIPS64EL_PACKAGES
        ;;
    riscv64)
        # The F and D extensions' fmadd.s, fmsub.s, fnmadd.s, fnmsub.s (.d).
        # qemu-user's default CPU from Debian 13's qemu (10.0) on is "max",
        # which runs the tests about 15 times slower than the base rv64.
        foreign_triplet=riscv64-linux-gnu foreign_qemu=qemu-riscv64 foreign_suite=trixie
        foreign_builder=root foreign_cpu=rv64
        foreign_fused='fn?m(add|sub)[.][sd]'
        foreign_packages=$TREVANE_RISCV64_PACKAGES
        ;;
    *)
        printf 'foreign_arch: no cross build for %s\n' "$1" >&2
        return 1
        ;;
    esac
}

# foreign_sysroot ARCH: prints the folder of the root, extracting it first
# when the cache has none with these packages from this mirror. For a build
# in a root (foreign_builder=root), that root, which holds ARCH's libraries
# under /usr/lib/TRIPLET as an extracted root does: qemu-user finds the
# loader and libraries there the same way.
foreign_sysroot() {
    local arch=$1 mirror key root packages
    if [ "$foreign_builder" = root ]; then
        local list
        mapfile -t list < <(foreign_build_root_packages "$arch")
        debian_suite_root "$foreign_suite" "$(dpkg --print-architecture),$arch" "${list[@]}"
        return
    fi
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
            foreign_relative_loader_links "$root.partial"
            rm -rf "$root"
            mv "$root.partial" "$root"
        fi
    ) >&2 || return 1
    printf '%s\n' "$root"
}

# foreign_relative_loader_links ROOT: the loaders of ppc64el
# (/lib64/ld64.so.2) and mips64el (/lib64/ld.so.1) are links to an absolute
# path in /lib/TRIPLET. qemu-user's -L ROOT looks a program's loader up in
# ROOT, but the link then points out of it, to the host's /lib, where there
# is no such file ("Could not open '/lib64/ld64.so.2'"). Each absolute link
# in ROOT/lib64 is made relative, so that it stays inside the root.
foreign_relative_loader_links() {
    local root=$1 link target
    [ -d "$root/lib64" ] && [ ! -L "$root/lib64" ] || return 0
    for link in "$root"/lib64/*; do
        [ -L "$link" ] || continue
        target=$(readlink "$link")
        case $target in
        /*) ln -sfn "$(realpath -m --relative-to="$root/lib64" "$root$target")" "$link" ;;
        esac
    done
}

# foreign_exec COMMAND...: COMMAND where the build is made: on the host, or
# in the build root (foreign_builder=root, as root in a private namespace;
# the checkout at the same path, so that the build's paths are the same on
# both sides); with QEMU_CPU set to foreign_cpu when there is one, so that
# qemu-user, run by CTest and by the tests' discovery, is that CPU.
foreign_exec() {
    local environment=()
    [ -z "$foreign_cpu" ] || environment=(QEMU_CPU="$foreign_cpu")
    if [ "$foreign_builder" = root ]; then
        in_debian_root "$foreign_root" --bind "$TREVANE_ROOT:$TREVANE_ROOT" -- \
            env "${environment[@]}" "$@"
    else
        env "${environment[@]}" "$@"
    fi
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

# foreign_configure ARCH ROOT BUILD [cmake options...]: configures BUILD for
# ARCH. A build in a root has its libraries in the root itself: its sysroot is /.
foreign_configure() {
    local arch=$1 root=$2 build=$3 sysroot=$2
    shift 3
    [ "$foreign_builder" != root ] || sysroot=/
    foreign_exec cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$TREVANE_ROOT/cmake/toolchains/$foreign_triplet.cmake" \
        -DTREVANE_SYSROOT="$sysroot" "$@"
}

# foreign_count_fused FILE: how many of the processor's fused multiply-add
# instructions (foreign_fused) the ELF FILE holds.
foreign_count_fused() {
    foreign_exec "$foreign_triplet-objdump" -d --no-show-raw-insn "$1" |
        grep -cE "[[:space:]]($foreign_fused)([[:space:]]|\$)" || true
}

# foreign_contraction_control ARCH ROOT FLOAT: the negative control. The
# vector tests built with every multiply and add free to fuse
# (-ffp-contract=fast, which GCC takes up eagerly where the processor has the
# instruction, with foreign_control_flags) must hold fused instructions that
# foreign_fused knows, and fail. A launcher puts the flags after the build's
# own -ffp-contract=off. Prints what it saw; where GCC cannot fuse
# (foreign_can_fuse=no) and does not, says so instead, with FLOAT, the
# default float code.
foreign_contraction_control() {
    local arch=$1 root=$2 float=$3 build=build/$1-contract launcher log flags
    flags="-ffp-contract=fast${foreign_control_flags:+ $foreign_control_flags}"
    rm -rf "${TREVANE_ROOT:?}/$build"
    mkdir -p "$TREVANE_ROOT/$build"
    launcher=$TREVANE_ROOT/$build/fuse-multiply-add
    log=$TREVANE_ROOT/$build/ctest.log
    printf '#!/bin/sh\nexec "$@" %s\n' "$flags" >"$launcher"
    chmod +x "$launcher"
    say "building the vector tests with $flags: they must fuse, and fail" >&2
    foreign_configure "$arch" "$root" "$build" -DTREVANE_BENCHMARKS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" >"$TREVANE_ROOT/$build/configure.log" 2>&1 &&
        foreign_exec cmake --build "$TREVANE_ROOT/$build" --target geometry_tests \
            --parallel "$TREVANE_FOREIGN_BUILD_JOBS" >"$TREVANE_ROOT/$build/build.log" 2>&1 || {
        platform_result FAIL "the $flags control build failed (see $build)"
        return 1
    }
    local tests fused
    tests=$(find "$TREVANE_ROOT/$build" -type f -name geometry_tests | head -n 1)
    fused=$(foreign_count_fused "$tests")
    if [ "$fused" -eq 0 ]; then
        if [ "$foreign_can_fuse" = no ]; then
            printf 'no control: GCC fuses nothing here (%s), not even with %s\n' "$float" "$flags"
            return 0
        fi
        platform_result FAIL "the $flags control build holds no instruction that matches /$foreign_fused/: the check cannot see fused code here"
        return 1
    fi
    if foreign_exec ctest --test-dir "$TREVANE_ROOT/$build" -R '^Vector2[.]' >"$log" 2>&1; then
        platform_result FAIL "a build with $flags holds $fused fused instructions and passes the vector tests: fused code goes unnoticed"
        return 1
    fi
    printf 'a %s build holds %s fused instructions and fails %s vector tests\n' "$flags" "$fused" \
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
        "$(command -v "$foreign_qemu")" ${foreign_cpu:+-cpu "$foreign_cpu"} -L "$root" "$TREVANE_ROOT/$build/app/trevane2" \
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
    local arch=$1 foreign_triplet foreign_qemu foreign_suite foreign_builder foreign_big_endian \
        foreign_fused foreign_control_flags foreign_can_fuse foreign_cpu foreign_packages foreign_root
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
        platform_result FAIL "could not make the $arch root"
        return
    }
    foreign_root=$root
    xprobe=$(foreign_tools) || {
        platform_result FAIL "the host's trevane_xprobe did not build"
        return
    }
    local where="against the $foreign_suite root"
    [ "$foreign_builder" != root ] || where="in a Debian $foreign_suite $(dpkg --print-architecture) root"
    rm -rf "${TREVANE_ROOT:?}/$build"
    mkdir -p "$TREVANE_ROOT/$build"
    say "configuring $build for $arch ($foreign_triplet-g++ $where)"
    foreign_configure "$arch" "$root" "$build" -DTREVANE_WARNINGS_AS_ERRORS=ON \
        >"$TREVANE_ROOT/$build/configure.log" 2>&1 || {
        tail -n 20 "$TREVANE_ROOT/$build/configure.log"
        platform_result FAIL "configuring the cross build failed (see $build/configure.log)"
        return
    }
    say "building $build ($TREVANE_FOREIGN_BUILD_JOBS jobs)"
    foreign_exec cmake --build "$TREVANE_ROOT/$build" --parallel "$TREVANE_FOREIGN_BUILD_JOBS" \
        >"$TREVANE_ROOT/$build/build.log" 2>&1 || {
        grep -m 10 -E 'error' "$TREVANE_ROOT/$build/build.log" || tail -n 20 "$TREVANE_ROOT/$build/build.log"
        platform_result FAIL "the cross build failed (see $build/build.log)"
        return
    }
    local compiler float control fused
    compiler=$(foreign_exec "$foreign_triplet-g++" -dumpfullversion)
    # The float code the compiler makes by default, as it says: the ISA, FPU and ABI.
    float=$(foreign_exec "$foreign_triplet-g++" -Q --help=target 2>/dev/null |
        awk '$1 ~ /^-m(arch|cpu|fpu|float-abi|abi)=[A-Z]*$/ && $2 != "" && $2 !~ /^\[/ { sub(/[A-Z]+$/, "", $1); printf "%s%s%s", sep, $1, $2; sep = " " }
             $1 == "-mmadd4" { printf "%s%s", sep, ($2 == "[enabled]" ? "-mmadd4" : "-mno-madd4"); sep = " " }')
    float=${float:-the default float code}
    # The program's code must hold no fused multiply-add.
    fused=$(foreign_count_fused "$TREVANE_ROOT/$build/app/trevane2")
    [ "$fused" -eq 0 ] || {
        platform_result FAIL "trevane2 holds $fused fused multiply-add instructions (/$foreign_fused/)"
        return
    }
    control=$(foreign_contraction_control "$arch" "$root" "$float") || return
    say "running the in-process suite under $foreign_qemu${foreign_cpu:+ -cpu $foreign_cpu}"
    local status=0 log=$TREVANE_ROOT/$build/ctest.log
    # CTest's timeout only stops a test that hangs (each in-process test also
    # stops itself after 600 s of processor time). The four tests that draw
    # the whole curve take 25 to 40 s under qemu-user on an idle machine and
    # 160 to 185 s on s390x, whose software renderer converts each frame; with
    # the whole matrix and other work side by side (a load of 230 on 15
    # cores) they took more than 300 s there.
    foreign_exec ctest --test-dir "$TREVANE_ROOT/$build" --output-on-failure --timeout "$TREVANE_CTEST_TIMEOUT" -LE e2e \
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
    local root_kind="against a Debian $foreign_suite $arch root"
    [ "$foreign_builder" != root ] || root_kind="in a Debian $foreign_suite root with $arch's libraries"
    platform_result PASS "g++ $compiler $root_kind ($float), under $foreign_qemu${foreign_cpu:+ -cpu $foreign_cpu}: $passed in-process tests passed, the 1024 leaves and the block exact; the window $picture = koch.pbm; no fused multiply-add in trevane2, and $control"
}
