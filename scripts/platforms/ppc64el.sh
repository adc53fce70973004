# Sourced by scripts/test-platforms: defines platform_ppc64el.
#
# 64-bit POWER, little-endian (POWER8 and later): a cross build with
# g++-powerpc64le-linux-gnu against a ppc64el Debian bookworm root; the
# in-process suite and the picture under qemu-ppc64le, no fmadd or xsmadd in
# the program, and a -ffp-contract=fast build must fuse and fail the vector
# tests. All of it is scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_ppc64el() { foreign_linux_platform ppc64el; }
