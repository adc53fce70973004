# Sourced by scripts/test-platforms: defines platform_armel.
#
# 32-bit ARM with soft float (ARMv5TE, no FPU: each float operation a call
# into libgcc): a cross build with g++-arm-linux-gnueabi against an armel
# Debian bookworm root; the in-process suite and the picture under qemu-arm,
# no vfma in the program, and a control built for VFPv4 with
# -ffp-contract=fast must fuse and fail the vector tests. All of it is
# scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_armel() { foreign_linux_platform armel; }
