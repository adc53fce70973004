# Sourced by scripts/test-platforms: defines platform_debian13-compat.
#
# Debian 13 (trixie) with sdl2-compat, the SDL2 interface on SDL3 3.2, in
# place of SDL 2.32: ./scripts/test in a cached root.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"
. "$TREVANE_ROOT/scripts/lib/debian_release.sh"

platform_debian13-compat() { debian_release_suite debian13-compat trixie libsdl2-compat-dev; }
