#!/bin/bash
# Runs inside a clean Debian root (scripts/test-package): installs the package
# with apt as a user would, then purges it and the dependencies it brought, and
# checks that nothing of it is left: not one of the files it installed, and no
# file at all beyond apt's and dpkg's own records and logs.
#
#   install_remove.sh PACKAGE.deb RESULTS_DIR
set -euo pipefail
package=$1 results=$2
log=$results/install-remove.log

# Every path of the root, minus the mounts that are not the root's own and the
# bookkeeping that installing anything changes.
files() {
    find / \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
        -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt \
        -o -path /var/cache/debconf -o -path /var/cache/ldconfig -o -path /var/log \) \
        -prune -o -print | sort
}

files >"$results/files-before"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$package" >"$log" 2>&1 || {
    echo "apt-get could not install the package; see $log"
    exit 1
}
dpkg-query -L trevane2 | sort >"$results/package-files"
DEBIAN_FRONTEND=noninteractive apt-get purge -y --autoremove trevane2 >>"$log" 2>&1 || {
    echo "apt-get could not purge the package; see $log"
    exit 1
}
files >"$results/files-after"

status=0
if dpkg-query -W -f='${Status}\n' trevane2 2>/dev/null | grep -qv '^unknown ok not-installed$'; then
    echo "dpkg still knows trevane2: $(dpkg-query -W -f='${Status}' trevane2)"
    status=1
fi
left=$(comm -13 "$results/files-before" "$results/files-after")
if [ -n "$left" ]; then
    printf 'left behind after the purge:\n%s\n' "$left"
    status=1
fi
installed=$(grep -c . "$results/package-files" || true)
[ $status -ne 0 ] || echo "installed $installed paths, and after the purge the root holds just what it held before"
exit $status
