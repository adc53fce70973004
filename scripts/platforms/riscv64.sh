# Sourced by scripts/test-platforms: defines platform_riscv64.
#
# 64-bit RISC-V: a cross build with Debian 13's g++-riscv64-linux-gnu in a
# Debian 13 (trixie) root of the host's architecture that holds riscv64's
# libraries too (Debian 13 is riscv64's first release, and bookworm's cross
# linker crashes on trixie's libraries); the in-process suite there under
# qemu-riscv64 -cpu rv64, the picture under the host's qemu-riscv64, no fmadd.s
# in the program, and a -ffp-contract=fast build must fuse and fail the vector
# tests. All of it is scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_riscv64() { foreign_linux_platform riscv64; }
