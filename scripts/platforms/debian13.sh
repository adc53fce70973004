# Sourced by scripts/test-platforms: defines platform_debian13.
#
# Debian 13 (trixie) with its own SDL 2.32. The normal build's whole suite in
# a cached root.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"
. "$TREVANE_ROOT/scripts/lib/debian_release.sh"

platform_debian13() { debian_release_suite debian13 trixie libsdl2-dev; }
