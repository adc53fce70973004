# SDL2 built for another platform (Windows, the web) from Debian's own source
# package of the host's SDL2 version, once for each version and toolchain, in
# the cache folder. Source it after common.sh; it defines functions only.
#
#   build_cached_sdl2 PREFIX WHAT HOW CONFIGURE...
#       Makes PREFIX an installed SDL2 (its CMake files in PREFIX/lib/cmake/SDL2)
#       unless it is one already: fetches Debian's source package of the host's
#       libsdl2-dev through an apt configuration of its own, then runs
#       CONFIGURE -S SOURCE -B BUILD -DCMAKE_INSTALL_PREFIX=..., builds and
#       installs; the folder appears only when complete. WHAT and HOW are for
#       the messages ("SDL2 2.26.5 for Windows"; "SDL2.dll with ... (about a
#       minute)").

# apt-get with a configuration of its own in the folder $1: its own sources
# list, package lists and downloads, so that the machine's apt is left as it is.
sdl2_apt() {
    local apt=$1
    shift
    apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" \
        -o Dir::Etc::SourceParts="$apt/sources.list.d" -o Dir::State="$apt/state" \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" \
        -o APT::Sandbox::User=root "$@"
}

# sdl2_fetch_source FOLDER PACKAGE VERSION: Debian's source package, patched
# and unpacked in FOLDER/src, from the mirror the machine's own apt sources
# name for its release.
sdl2_fetch_source() {
    local folder=$1 package=$2 version=$3 apt=$1/apt release mirror
    # shellcheck source=/dev/null # the running system's own file
    release=$(. /etc/os-release && printf '%s' "$VERSION_CODENAME")
    # shellcheck disable=SC2016 # $(REPO_URI) is apt's field, not the shell's
    mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $release" | sed -n 1p)
    if [ -z "$mirror" ]; then
        say "the machine's apt sources (/etc/apt/sources.list*) name no Debian mirror for $release"
        return 1
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" \
        "$apt/state" "$folder/src"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n' \
        "$mirror" "$release" >"$apt/sources.list"
    say "fetching Debian's source of $package $version from $mirror (private apt in $(cached_short "$apt"))"
    sdl2_apt "$apt" update >"$folder/apt.log" 2>&1 &&
        (cd "$folder/src" && sdl2_apt "$apt" source "$package=$version") >>"$folder/apt.log" 2>&1 || {
        tail -n 20 "$folder/apt.log"
        return 1
    }
}

build_cached_sdl2() {
    local prefix=$1 what=$2 how=$3 package version partial source
    shift 3
    cache_lock "$prefix"
    if [ -e "$prefix/lib/cmake/SDL2/SDL2Config.cmake" ]; then
        say "reusing $what in $(cached_short "$prefix")"
        return 0
    fi
    package=$(dpkg-query -W -f='${source:Package}' libsdl2-dev)
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    partial=$prefix.partial
    rm -rf "$partial"
    sdl2_fetch_source "$partial" "$package" "$version" || return 1
    source=$(find "$partial/src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    say "building $how"
    if ! { "$@" -S "$source" -B "$partial/build" -DCMAKE_INSTALL_PREFIX="$partial/prefix" &&
        cmake --build "$partial/build" --parallel "$(nproc)" &&
        cmake --install "$partial/build"; } >"$partial/build.log" 2>&1; then
        tail -n 30 "$partial/build.log"
        say "the SDL2 build failed; its log is $partial/build.log"
        return 1
    fi
    rm -rf "$prefix"
    mv "$partial/prefix" "$prefix"
    rm -rf "$partial"
    say "$what is in $(cached_short "$prefix")"
}
