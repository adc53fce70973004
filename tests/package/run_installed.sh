#!/bin/bash
# Runs inside a clean Debian root (scripts/test-package), started by
# trevane_xprobe through run_in_root: installs the package with apt, then runs
# trevane2 by name from PATH as a user would. Apt's output goes to a log, so
# that what trevane_xprobe reads on standard output, and the exit status, are
# the program's own.
#
#   run_installed.sh PACKAGE.deb RESULTS_DIR
set -euo pipefail
package=$1 results=$2
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$package" \
    >"$results/install-run.log" 2>&1 || {
    echo "apt-get could not install the package; see $results/install-run.log" >&2
    exit 90
}
found=$(command -v trevane2) || {
    echo "trevane2 is not on PATH ($PATH) after the install" >&2
    exit 91
}
echo "$found" >"$results/found-on-path"
exec trevane2
