# Sourced by scripts/test-platforms: defines platform_arm64.
platform_arm64() {
    platform_result FAIL "not built yet"
}
