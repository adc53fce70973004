# Sourced by scripts/test-platforms: defines platform_s390x.
#
# IBM Z, big-endian: a cross build with g++-s390x-linux-gnu against an s390x
# Debian bookworm root; the in-process suite (the colour's bytes and word on a
# big-endian processor among it) and the picture under qemu-s390x, and a
# -ffp-contract=fast build must fail the vector tests. All of it is
# scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_s390x() { foreign_linux_platform s390x; }
