# Sourced by scripts/test-platforms: defines platform_riscv64 (by hand only).
#
# 64-bit RISC-V: a cross build with g++-riscv64-linux-gnu against a riscv64
# Debian trixie root (Debian 13 is the first release with riscv64); the
# in-process suite and the picture under qemu-riscv64, and a
# -ffp-contract=fast build must fail the vector tests. All of it is
# scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_riscv64() { foreign_linux_platform riscv64; }
