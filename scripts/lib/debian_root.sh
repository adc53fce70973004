# Debian roots for building and testing on another architecture or a clean
# system: made once with mmdebstrap, cached, and entered in a private mount
# namespace. Source it after common.sh; it defines functions only.
#
#   debian_mirror
#       Prints the Debian archive that the machine's own apt sources name
#       (deb822 /etc/apt/sources.list.d/*.sources and one-line
#       /etc/apt/sources.list; the main archive, not security), or
#       http://deb.debian.org/debian when they name none. It only reads them.
#
#   debian_root ARCH PACKAGE...
#       debian_suite_root SUITE ARCH PACKAGE...
#       Prints the path of a Debian root of SUITE (debian_root: bookworm) for
#       ARCH that holds the packages, made with mmdebstrap from that mirror the first time (a few
#       hundred MB of downloads) and kept in $(trevane_cache_dir)/roots/ under
#       a name keyed by the suite, the architecture and the sorted package
#       list, so a second run reuses it. The root is made in a temporary folder
#       and renamed when complete: an interrupted run leaves no root that looks
#       finished. Two runs that want the same root wait for each other.
#       Progress goes to standard error; mmdebstrap's own output to a log
#       beside the root. Needs root.
#
#   in_debian_root ROOT [--network] [--bind HOSTDIR:ROOTDIR | --ro-bind HOSTDIR:ROOTDIR]... -- COMMAND...
#       Runs COMMAND as root inside ROOT, with /proc, /dev, /sys, a fresh
#       tmpfs on /tmp and /dev/shm, and the given bind mounts (--ro-bind:
#       read-only), and returns COMMAND's status. It all happens in private
#       mount and PID namespaces: when COMMAND ends, even on failure, nothing
#       stays mounted and no process it started stays behind. The network
#       namespace is private too, with only loopback, unless --network asks
#       for the host's (apt needs it): Linux's abstract sockets belong to the
#       network namespace, and an X server started in the root on the same
#       display number as one on the host would otherwise take the other's
#       clients, as X clients try the abstract socket first. The root is seen
#       through an overlay whose writable layer is a tmpfs, so whatever COMMAND
#       writes, there or in /tmp, is gone afterwards and the cached root stays
#       clean for the next run; keep a result by writing it to a bind-mounted
#       folder. COMMAND starts with a clean environment (PATH, HOME=/root,
#       LANG=C.UTF-8, TERM); pass more with `env NAME=VALUE COMMAND...`.
#       Needs root.

# The host packages these functions need.
TREVANE_ROOT_PACKAGES="mmdebstrap"
TREVANE_ROOT_DEFAULT_SUITE=bookworm

debian_mirror() {
    local files=() file uri
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && files+=("$file")
    done
    for file in "${files[@]}"; do
        case $file in
        *.sources) uri=$(debian_mirror_deb822 <"$file") ;;
        *) uri=$(debian_mirror_one_line <"$file") ;;
        esac
        if [ -n "$uri" ]; then
            printf '%s\n' "${uri%/}"
            return 0
        fi
    done
    printf '%s\n' http://deb.debian.org/debian
}

# The first URI of an enabled "deb" stanza whose suites are not security
# suites, in deb822 form on standard input.
debian_mirror_deb822() {
    awk '
        function finish() {
            if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && suites != "" &&
                suites !~ /security/ && uris !~ /security/ && uris != "") {
                split(uris, list, " ")
                print list[1]
                found = 1
                exit
            }
            types = ""; uris = ""; suites = ""; enabled = ""; field = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { finish(); next }
        /^[ \t]/ {
            sub(/^[ \t]+/, "")
            if (field == "types") types = types " " $0
            else if (field == "uris") uris = uris " " $0
            else if (field == "suites") suites = suites " " $0
            next
        }
        {
            field = tolower($0); sub(/:.*/, "", field)
            value = $0; sub(/^[^:]*:[ \t]*/, "", value)
            if (field == "types") types = value
            else if (field == "uris") uris = value
            else if (field == "suites") suites = value
            else if (field == "enabled") enabled = value
        }
        END { if (!found) finish() }
    '
}

# The URI of the first "deb" line whose suite is not a security suite, in
# one-line form on standard input.
debian_mirror_one_line() {
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' |
        awk '$1 == "deb" && NF >= 3 && $2 !~ /security/ && $3 !~ /security/ { print $2; exit }'
}

debian_root() {
    debian_suite_root "$TREVANE_ROOT_DEFAULT_SUITE" "$@"
}

debian_suite_root() {
    local suite=$1 arch=$2
    shift 2
    local packages roots
    packages=$(printf '%s\n' "$@" | sort -u | tr '\n' ' ')
    packages=${packages% }
    roots=$(trevane_cache_dir)/roots
    local name
    # ARCH may name more than one (amd64,riscv64): the folder's name has no
    # comma, which overlayfs would read as the end of its lowerdir option.
    name=$suite-${arch//,/+}-$(cache_key "$suite" "$arch" "$packages")
    local root=$roots/$name
    if [ -d "$root" ]; then
        say "reusing the Debian $suite $arch root $root" >&2
        printf '%s\n' "$root"
        return 0
    fi

    if [ "$(id -u)" -ne 0 ]; then
        printf 'Making the Debian %s %s root needs root (mmdebstrap in root mode).\n' "$suite" "$arch" >&2
        printf 'Run this again as root, for example: sudo %s\n' "$0" >&2
        return 1
    fi
    need_packages "$TREVANE_ROOT_PACKAGES" >&2 || return 1
    mkdir -p "$roots" || return 1

    # Held until this function's (sub)shell ends.
    cache_lock "$root"
    if [ -d "$root" ]; then
        say "reusing the Debian $suite $arch root $root" >&2
        printf '%s\n' "$root"
        return 0
    fi

    # Left by an interrupted run; its mounts died with its namespace.
    rm -rf --one-file-system "$roots/.$name.partial."*
    local partial=$roots/.$name.partial.$$ log=$roots/$name.log mirror
    mirror=$(debian_mirror)
    say "making a Debian $suite $arch root with mmdebstrap from $mirror" >&2
    say "  (downloads a few hundred MB the first time; log: $log)" >&2
    say "  packages: ${packages:-only the essential ones and apt}" >&2
    local options=(--aptopt='Acquire::Retries "3"') proxy
    [ -z "$packages" ] || options+=(--include="${packages// /,}")
    # Unstable's Release file is valid for a week only: a mirror or snapshot
    # that lags behind would refuse it.
    case $suite in
    sid | unstable) options+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
    esac
    # mmdebstrap reads none of the host's apt configuration: bring its proxy.
    proxy=$(host_apt_proxy)
    [ -z "$proxy" ] || options+=(--aptopt="Acquire::http::Proxy \"$proxy\"")
    # mmdebstrap's mounts and processes die with these private namespaces.
    if ! unshare --mount --pid --fork --kill-child \
        mmdebstrap --mode=root --variant=apt --architectures="$arch" "${options[@]}" \
        "$suite" "$partial" "deb $mirror $suite main" >"$log" 2>&1; then
        tail -n 20 "$log" >&2
        rm -rf --one-file-system "$partial"
        printf 'mmdebstrap could not make the %s %s root; the whole log is in %s\n' "$suite" "$arch" "$log" >&2
        return 1
    fi
    mv -T "$partial" "$root" || return 1
    say "made $root ($(du -sh "$root" | cut -f1))" >&2
    printf '%s\n' "$root"
}

# Runs inside the new namespaces: sets up the mounts, then COMMAND.
# Arguments: ROOT SCRATCH N BIND... COMMAND..., where each BIND is rw:HOST:IN or ro:HOST:IN.
# shellcheck disable=SC2016 # expanded by the shell in the namespaces
TREVANE_IN_ROOT_SETUP='
set -e
root=$1 scratch=$2 count=$3
shift 3
# A private network namespace starts with loopback down.
! command -v ip >/dev/null || ip link set lo up 2>/dev/null || true
binds=("${@:1:count}")
shift "$count"
mount -t tmpfs -o mode=0755 trevane-root "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/merged"
merged=$scratch/merged
mount -t overlay trevane-root -o "lowerdir=$root,upperdir=$scratch/upper,workdir=$scratch/work" "$merged"
mount -t proc proc "$merged/proc"
mount --rbind /dev "$merged/dev"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$merged/dev/shm"
mount --rbind /sys "$merged/sys"
mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$merged/tmp"
for bind in "${binds[@]}"; do
    mode=${bind%%:*} mapping=${bind#*:}
    host=${mapping%%:*} inside=$merged${mapping#*:}
    if [ -d "$host" ]; then
        mkdir -p "$inside"
    else
        mkdir -p "$(dirname "$inside")"
        touch "$inside"
    fi
    mount --bind "$host" "$inside"
    [ "$mode" = rw ] || mount -o remount,bind,ro "$inside"
done
set +e
environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}")
chroot "$merged" /usr/bin/env -i "${environment[@]}" "$@"
# Not exec: this shell stays the init of the namespace and reaps orphans.
exit $?
'

in_debian_root() {
    local root=$1 binds=() mapping network=(--net)
    shift
    while [ $# -gt 0 ]; do
        case $1 in
        --network)
            network=()
            shift
            ;;
        --bind | --ro-bind)
            mapping=${2-}
            case $mapping in
            /*:/*) ;;
            *)
                printf 'in_debian_root: %s wants HOSTDIR:ROOTDIR, both absolute, not "%s"\n' "$1" "$mapping" >&2
                return 2
                ;;
            esac
            if [ ! -e "${mapping%%:*}" ]; then
                printf 'in_debian_root: %s does not exist\n' "${mapping%%:*}" >&2
                return 2
            fi
            [ "$1" = --bind ] && binds+=("rw:$mapping") || binds+=("ro:$mapping")
            shift 2
            ;;
        --)
            shift
            break
            ;;
        *)
            printf 'in_debian_root: unknown option "%s"; usage: in_debian_root ROOT [--bind H:R]... -- COMMAND...\n' "$1" >&2
            return 2
            ;;
        esac
    done
    if [ $# -eq 0 ]; then
        printf 'in_debian_root: no command given after --\n' >&2
        return 2
    fi
    if [ ! -x "$root/bin/sh" ]; then
        printf 'in_debian_root: %s is not a Debian root\n' "$root" >&2
        return 2
    fi
    if [ "$(id -u)" -ne 0 ]; then
        printf 'Entering the Debian root %s needs root (mount namespaces and chroot).\n' "$root" >&2
        printf 'Run this again as root, for example: sudo %s\n' "$0" >&2
        return 1
    fi

    local scratch status=0
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/trevane-root.XXXXXX") || return 1
    unshare --mount --pid "${network[@]}" --fork --kill-child \
        bash -c "$TREVANE_IN_ROOT_SETUP" in_debian_root \
        "$root" "$scratch" "${#binds[@]}" "${binds[@]}" "$@" || status=$?
    # Only the empty mount point is left in this namespace.
    rmdir "$scratch" 2>/dev/null || true
    return $status
}
