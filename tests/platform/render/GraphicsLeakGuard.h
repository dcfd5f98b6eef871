#pragma once
#include <dlfcn.h>

namespace test_support {

// Mesa's EGL and software drivers are unloaded when SDL lets go of GL, before LeakSanitizer
// looks; their allocations would then read as lost. Keeping them loaded lets them be seen as
// reachable. Call before the first window opens.
inline void KeepGraphicsDriversLoaded() {
  for (const char* library : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

}  // namespace test_support

// SDL leaves libdbus's small allocations behind on purpose.
extern "C" [[gnu::used]] inline const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
