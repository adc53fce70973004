// Linked into trevane2_planted_leak, the program built once more in the
// sanitizer tree with this one file added: an allocation of the program's own
// that nothing frees and nothing points at. LeakSanitizer must report it,
// however many leaks of the libraries below the suppressions file hides.
#include <cstring>

namespace {

// Distinct from anything SDL or Mesa allocates, so that the report's summary
// shows this leak and nothing else.
constexpr std::size_t plantedBytes = 4242;

// Through a volatile pointer, so that no compiler drops the allocation. The
// static analyser sees the leak too, where the function ends: here it is the
// point.
__attribute__((noinline)) void PlantLeak()
{
    char* volatile block = new char[plantedBytes];
    std::memset(block, 1, plantedBytes);
    block = nullptr;
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)

// Before main: the stack that held the pointer is long overwritten when the
// leak check runs at exit.
struct CPlantedLeak {
    CPlantedLeak() { PlantLeak(); }
} plantedLeak;

}  // namespace
