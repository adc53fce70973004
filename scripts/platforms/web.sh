# shellcheck shell=bash
# Sourced by scripts/test-platforms: defines platform_web.
#
# Builds the program for the browser with Debian's emscripten, against an SDL2
# built for Emscripten from Debian's own source package of the host's SDL2
# version (Debian's emscripten has no SDL2 port of its own, and its
# -sUSE_SDL=2 would download one), installs the page, its JavaScript and its
# WebAssembly, and runs tests/web/browser_test.py on them in a headless
# Chromium and in Firefox ESR (through Marionette, in a private Xvfb): the
# finished canvas against tests/data/koch.pbm at device pixel ratios 1, 1.5,
# 2, 3 and on a phone, and whole in a table of laptop, desktop (zoomed) and
# phone windows; the frames of the animation, the canvas's place, its pauses,
# the page's status line and meter, what it announces, its accessibility tree
# (Chromium), reduced motion with its start button, the loading meter, and
# the page's words without WebGL (with the report line and status 1), without
# its files or with a page of HTML for them, opened as a file, without
# JavaScript, on an abort, a trap, an uncaught error or rejection, a lost WebGL
# context and a program that stops drawing. The SDL2 build is cached
# (scripts/lib/sdl2_build.sh).
. "$TREVANE_ROOT/scripts/lib/sdl2_build.sh"

TREVANE_WEB_PACKAGES="emscripten chromium chromium-driver python3-selenium firefox-esr xvfb python3-pil dpkg-dev"
# SDL's own CMake options for the build: static, without its tests. SDL picks
# the emscripten, dummy and offscreen video drivers and the OpenGL ES 2
# renderer, which runs on WebGL.
TREVANE_WEB_SDL2_OPTIONS="-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF"

# Debian's emscripten runs its JavaScript tools with node and needs Debian's
# node modules (acorn); a node from elsewhere does not look for them there.
web_node_path() {
    export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# Sets web_sdl2 to a prefix with a static SDL2 for Emscripten and its CMake
# files, built from the same SDL2 version as the host's libsdl2-dev; builds it
# once for each version and emscripten.
web_build_sdl2() {
    local version key
    version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
    key=$(cache_key "$(dpkg-query -W -f='${source:Package}' libsdl2-dev)" "$version" emscripten \
        "$(dpkg-query -W -f='${Version}' emscripten)" "$TREVANE_WEB_SDL2_OPTIONS")
    web_sdl2=$(trevane_cache_dir)/sdl2-$version-emscripten-$key
    # shellcheck disable=SC2086 # the options are words
    build_cached_sdl2 "$web_sdl2" "SDL2 $version for Emscripten" \
        "SDL2 for Emscripten with emcmake, static (about 4 minutes, most of it configuring)" \
        emcmake cmake $TREVANE_WEB_SDL2_OPTIONS
}

# The steps below set web_failure to what went wrong when they fail.

# The native tools that read the browser's pictures, in the tools preset's
# tree (build/tools), which scripts/screenshot and the others share.
web_build_tools() {
    # The Windows target builds in build/tools at the same time: build_tools
    # takes the tree's lock, so that the two never configure it at once.
    build_tools trevane_frame_check trevane_picture_compare ||
        { web_failure="the native tools did not build"; return 1; }
}

# The program with emcmake, installed as a visitor's browser fetches it.
web_build_page() {
    web_build_sdl2 || { web_failure="SDL2 for Emscripten could not be fetched or built"; return 1; }
    say "configuring $web_build with emcmake (Release)"
    emcmake cmake -S "$TREVANE_ROOT" -B "$TREVANE_ROOT/$web_build" -DCMAKE_BUILD_TYPE=Release \
        -DSDL2_DIR="$web_sdl2/lib/cmake/SDL2" -DTREVANE_WARNINGS_AS_ERRORS=ON \
        -DTREVANE_TESTS=OFF -DTREVANE_BENCHMARKS=OFF >/dev/null &&
        say "building $web_build" &&
        cmake --build "$TREVANE_ROOT/$web_build" --parallel "$(trevane_jobs)" ||
        { web_failure="the program did not build with emscripten"; return 1; }
    rm -rf "$web_site"
    cmake --install "$TREVANE_ROOT/$web_build" --prefix "$web_site" >/dev/null ||
        { web_failure="the page could not be installed"; return 1; }
    local file
    for file in index.html trevane2.js trevane2.wasm; do
        [ -s "$web_site/$file" ] ||
            { web_failure="the install gave no $file"; return 1; }
    done
    web_sizes="wasm $(($(stat -c %s "$web_site/trevane2.wasm") / 1024)) KB"
    web_sizes+=" ($(($(gzip -9c "$web_site/trevane2.wasm" | wc -c) / 1024)) KB gzipped)"
}

# How many page loads run at once: at most 5, fewer when TREVANE_JOBS asks.
web_jobs() {
    local jobs
    jobs=$(trevane_jobs)
    printf '%s\n' "$((jobs < 5 ? jobs : 5))"
}

web_run_browser_tests() {
    say "running the installed page in Chromium and Firefox (about 3 minutes: 16 whole animations and 50 short loads, 5 at a time)"
    local log=$web_out/browser_test.log
    rm -rf "$web_out"
    mkdir -p "$web_out"
    # Debian's python3 with Debian's selenium, whichever python3 comes first on PATH.
    if ! TREVANE_WEB_BUILD=$web_site TREVANE_WEB_OUTPUT=$web_out \
        TREVANE_FRAME_CHECK=$TREVANE_ROOT/$web_tools/tests/tools/trevane_frame_check \
        TREVANE_PICTURE_COMPARE=$TREVANE_ROOT/$web_tools/tests/tools/trevane_picture_compare \
        TREVANE_REFERENCE=$TREVANE_ROOT/tests/data/koch.pbm TREVANE_WEB_JOBS=$(web_jobs) \
        /usr/bin/python3 "$TREVANE_ROOT/tests/web/browser_test.py" >"$log" 2>&1; then
        cat "$log"
        web_failure="$(grep -E '^(FAIL|ERROR):' "$log" | head -n 3 | paste -sd ';' -)"
        web_failure+=$(grep -m 1 -E 'differs from|AssertionError' "$log" | sed 's/^/: /' || true)
        web_failure+=" (see $log)"
        return 1
    fi
    web_tests=$(grep -oE '^Ran [0-9]+ tests' "$log" | grep -oE '[0-9]+')
}

platform_web() {
    need_packages "$TREVANE_BUILD_PACKAGES" "$TREVANE_TEST_PACKAGES" "$TREVANE_WEB_PACKAGES" || {
        platform_result FAIL "missing Debian packages (see above)"
        return
    }
    web_node_path
    web_tools=build/tools
    web_build=build/web
    web_site=$TREVANE_ROOT/$web_build/site
    web_out=$TREVANE_ROOT/$web_build/browser-check
    web_failure="stopped; see the lines above"
    if web_build_tools && web_build_page && web_run_browser_tests; then
        platform_result PASS "$web_tests browser tests, each in Chromium and Firefox: canvas = koch.pbm\
 at ratios 1, 1.5, 2, 3, 1 then 2, a phone, and a scrollbar come late, and whole in 9 windows (laptops, zoom, phones),\
 every frame the curve to a leaf, the canvas unmoved, >= 20.48 s, one turn per pause, drawing then finished over the\
 finished curve, 2 announcements, the AX tree, reduced motion's start button, loading counted; failed with its words\
 without WebGL (report line, 1), files, JavaScript, as a file, on an abort, a trap, an error, a rejection, a lost\
 context, a stall; $web_sizes"
    else
        platform_result FAIL "$web_failure"
    fi
}
