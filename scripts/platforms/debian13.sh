# Sourced by scripts/test-platforms: defines platform_debian13.
#
# Debian 13 (trixie) with its own SDL 2.32: ./scripts/test in a cached root.
# With libdecor's GTK plugin, as a GNOME desktop has it, so that the rows of
# a compositor lost with libdecor allowed run.
. "$TREVANE_ROOT/scripts/lib/debian_root.sh"
. "$TREVANE_ROOT/scripts/lib/debian_release.sh"

platform_debian13() { debian_release_suite debian13 trixie libsdl2-dev libdecor-0-plugin-1-gtk; }
