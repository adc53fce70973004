# Sourced by scripts/test-platforms: defines platform_i386.
platform_i386() {
    platform_result FAIL "not built yet"
}
