# Sourced by scripts/test-platforms: defines platform_unstable, run by hand
# only (`scripts/test-platforms unstable`): unstable moves from day to day.
#
# Debian unstable (sid), whose libsdl2-dev is sdl2-compat over the newest
# SDL3, with libdecor's GTK plugin: ./scripts/test in a cached root; a root made on
# another day is kept until its package list changes.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"
. "$TREVANE_ROOT/scripts/lib/debian_release.sh"

platform_unstable() { debian_release_suite unstable sid libsdl2-dev libdecor-0-plugin-1-gtk; }
