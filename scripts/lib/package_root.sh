# The clean Debian root in which scripts/test-package installs the package.
# Source it after common.sh and debian_root.sh; it defines functions only.
#
#   in_package_root ROOT PACKAGE RESULTS APT_CACHE [in_debian_root options] -- COMMAND...
#       COMMAND in ROOT (through in_debian_root) with the package at
#       /tmp/trevane2.deb, tests/package at /tmp/trevane-test, the RESULTS
#       folder at /tmp/trevane-results and apt's cache (APT_CACHE/lists and
#       APT_CACHE/archives) where apt keeps them, so that what apt fetched
#       once is there the next time.
in_package_root() {
    local root=$1 package=$2 results=$3 apt_cache=$4
    shift 4
    in_debian_root "$root" \
        --ro-bind "$package:/tmp/trevane2.deb" \
        --ro-bind "$TREVANE_ROOT/tests/package:/tmp/trevane-test" \
        --bind "$results:/tmp/trevane-results" \
        --bind "$apt_cache/lists:/var/lib/apt/lists" \
        --bind "$apt_cache/archives:/var/cache/apt/archives" \
        "$@"
}
