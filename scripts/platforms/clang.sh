# Sourced by scripts/test-platforms: defines platform_clang.
platform_clang() {
    platform_result FAIL "not built yet"
}
