/*
 * Brings up runtime, pictures and cache before the window that the message loop serves.
 */
#include "app/program_start.h"

#include "app/resources.h"
#include "factorial/factorial_cache.h"
#include "runtime/program.h"
#include "ui/main_window.h"

namespace zt {

int ProgramStart() {
    rt::Initialise();
    InitResources();
    rt::SetDesktopId("org.zuvtarvo.ZuvTarvo");
    InitFactorialCache();
    // Only registered here, so the cache outlives the loop below.
    rt::RegisterEndRoutine(ReleaseFactorialCache);
    rt::LoadStartWindow(MainWindowLayout());
    rt::RunMessageLoop();
    return 0;
}

}  // namespace zt
