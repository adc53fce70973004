# Sourced by scripts/test-platforms: defines platform_mips64el.
#
# 64-bit MIPS, little-endian: a cross build with g++-mips64el-linux-gnuabi64
# against a mips64el Debian bookworm root; the in-process suite and the
# picture under qemu-mips64el, and no madd.s in the program. Debian's GCC
# fuses nothing here (-march=mips64r2 -mno-madd4), not even with
# -ffp-contract=fast: the summary says that there is no control. All of it is
# scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_mips64el() { foreign_linux_platform mips64el; }
