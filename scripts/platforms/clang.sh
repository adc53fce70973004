# Sourced by scripts/test-platforms: defines platform_clang.
#
# amd64 with Clang: the whole suite, the in-process tests (the leaves and the
# reference picture among them) and the end-to-end runs in private Xvfbs, with
# warnings as errors, in build/clang.

platform_clang() {
    need_packages "$TREVANE_CLANG_PACKAGES" "$TREVANE_BUILD_PACKAGES" "$TREVANE_TEST_PACKAGES" || {
        platform_result FAIL "missing packages: $TREVANE_CLANG_PACKAGES $TREVANE_BUILD_PACKAGES $TREVANE_TEST_PACKAGES"
        return
    }
    CC=clang CXX=clang++ configure_and_build build/clang RelWithDebInfo \
        -DTREVANE_WARNINGS_AS_ERRORS=ON || {
        platform_result FAIL "the Clang build failed (warnings are errors)"
        return
    }
    say "running the whole suite, the end-to-end runs side by side"
    platform_ctest "in-process and end-to-end, warnings as errors" build/clang \
        --parallel "$(trevane_test_jobs)" --test-load "$(trevane_test_load)"
}
