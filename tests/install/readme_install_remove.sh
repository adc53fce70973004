#!/usr/bin/env bash
# Runs the README's CMake install and removal commands, as written there, and
# fails unless the file system is afterwards as it was before: every path
# outside the checkout, with its type, mode and owner, as `find` lists them.
# Both routes are run: into /usr/local (with sudo, or as root without it) and
# into ~/.local. Run it in a fresh root, from a copy of the checkout, as a
# user with sudo or as root:
#
#   scripts/fresh-root bookworm -- tests/install/readme_install_remove.sh
#   scripts/fresh-root --root bookworm -- tests/install/readme_install_remove.sh
set -euo pipefail
TREVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$TREVANE_ROOT/scripts/lib/common.sh"
cd "$TREVANE_ROOT"

need_packages "$TREVANE_BUILD_PACKAGES"
# sudo's first use leaves its own notes (the lecture, the time stamp): make
# them before the first look.
[ "$(id -u)" -eq 0 ] || sudo true

# The README's indented command lines of its "With CMake" part, one route
# each: build/release into /usr/local, build/user into ~/.local. As root the
# README's "without sudo" is followed.
commands() {
    sed -n '/^\*\*With CMake\*\*/,/^\*\*On Windows\*\*/p' README.md |
        sed -n 's/^    //p' | sed 's/ *#.*$//' | grep -F -- "build/$1" |
        if [ "$(id -u)" -eq 0 ]; then sed 's/^sudo //'; else cat; fi
}

# Everything on the root's file system but the checkout (whose build folder
# is a mount of its own), the temporary folders and what the kernel keeps
# apart; as a user, through sudo, so that no folder is hidden from it.
look() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" find / -xdev \( -path "$TREVANE_ROOT" -o -path /tmp -o -path /var/tmp \) -prune -o \
        -printf '%y %m %u:%g %p\n' | LC_ALL=C sort
}

status=0
results=$TREVANE_ROOT/build/readme-install-remove
mkdir -p "$results"
for route in release user; do
    mapfile -t lines < <(commands "$route")
    if [ ${#lines[@]} -lt 5 ]; then
        printf 'found %d commands for build/%s in the README, not the five of a route\n' "${#lines[@]}" "$route"
        status=1
        continue
    fi
    look >"$results/$route-before.txt"
    say "the README's route through build/$route, as $(id -un):"
    for line in "${lines[@]}"; do
        printf '    %s\n' "$line"
        bash -c "$line" >>"$results/$route.log" 2>&1 || {
            printf 'failed with status %d; the output is in %s\n' "$?" "${results#"$TREVANE_ROOT"/}/$route.log"
            status=1
        }
    done
    look >"$results/$route-after.txt"
    made=$(grep -c . "$TREVANE_ROOT/build/$route/install_folders.txt" || true)
    if diff "$results/$route-before.txt" "$results/$route-after.txt" >"$results/$route.diff"; then
        say "the file system is as it was ($(wc -l <"$results/$route-before.txt") paths); the install had made $made folders"
    else
        say "the file system differs after the route through build/$route (< before, > after):"
        sed 's/^/    /' "$results/$route.diff"
        status=1
    fi
done
exit $status
