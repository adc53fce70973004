# Sourced by scripts/test-platforms: defines platform_arm64.
#
# 64-bit ARM: a cross build with g++-aarch64-linux-gnu against an arm64 Debian
# bookworm root; the in-process suite and the picture under qemu-aarch64, and
# a -ffp-contract=fast build must fail the vector tests (arm64 fuses eagerly).
# All of it is scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_arm64() { foreign_linux_platform arm64; }
