# Sourced by scripts/test-platforms: defines platform_windows.
platform_windows() {
    platform_result FAIL "not built yet"
}
