// stop_at_paint: preloaded into a Qt program (LD_PRELOAD), ends it as its first painted window
// is put on screen, so that callgrind counts the start-up up to that moment and nothing after.
// Widgets hand every finished picture to QBackingStore::flush in QtGui; this library defines
// that function first, calls Qt's own and ends the program. It works on every platform
// plugin, offscreen included, where no outside observer sees a paint, and the program's own
// code is untouched.

#include <QBackingStore>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

void QBackingStore::flush(const QRegion &region, QWindow *window, const QPoint &offset)
{
    using Flush = void (*)(QBackingStore *, const QRegion &, QWindow *, const QPoint &);
    void *const qt = dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");
    if (qt == nullptr) {
        std::fprintf(stderr, "stop_at_paint: no QBackingStore::flush in QtGui\n");
        std::_Exit(3);
    }
    reinterpret_cast<Flush>(reinterpret_cast<std::uintptr_t>(qt))(this, region, window, offset);
    std::_Exit(0);
}
