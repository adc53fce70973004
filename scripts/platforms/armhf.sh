# Sourced by scripts/test-platforms: defines platform_armhf.
#
# 32-bit ARM (ARMv7, VFP, hard float), as Raspberry Pi OS runs on a Pi 2, 3 or
# Zero 2: a cross build with g++-arm-linux-gnueabihf against an armhf Debian
# bookworm root; the in-process suite and the picture under qemu-arm, and no
# fused multiply-add in the program. All of it is scripts/lib/foreign_linux.sh's.

. "$TREVANE_ROOT/scripts/lib/foreign_linux.sh"

platform_armhf() { foreign_linux_platform armhf; }
