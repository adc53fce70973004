// The shim's operator delete[]: the program's delete[] of its pixel block is
// written to the trace, after the calls that must come before it.
#include <cstddef>
#include <dlfcn.h>
#include <new>

#include "tests/support/sdl_shim.h"

using CArrayDelete = void (*)(void*);

namespace {

CArrayDelete RealArrayDelete()
{
    static const auto real = shim::Real<CArrayDelete>("_ZdaPv");
    return real;
}

}  // namespace

// The program's delete[] of its pixel block. Sized and unsized both end here.
void operator delete[](void* pointer) noexcept
{
    shim::TraceDelete(pointer);
    RealArrayDelete()(pointer);
}

void operator delete[](void* pointer, std::size_t /*size*/) noexcept
{
    shim::TraceDelete(pointer);
    RealArrayDelete()(pointer);
}

// Whether the library that defines the operator delete[] in force is the one
// this function lives in.
bool shim::DeleteIsOurs()
{
    Dl_info inForce{};
    Dl_info here{};
    return dladdr(dlsym(RTLD_DEFAULT, "_ZdaPv"), &inForce) != 0 &&
           dladdr(reinterpret_cast<void*>(&shim::DeleteIsOurs), &here) != 0 &&
           inForce.dli_fbase == here.dli_fbase;
}
