# Sourced by scripts/test-platforms: defines platform_debian11.
#
# Debian 11 (bullseye): SDL 2.0.14 and CMake 3.18, the oldest releases the
# program supports: ./scripts/test in a cached root.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"
. "$TREVANE_ROOT/scripts/lib/debian_release.sh"

platform_debian11() { debian_release_suite debian11 bullseye libsdl2-dev; }
