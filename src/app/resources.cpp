#include "app/resources.h"

#include <QtGlobal>

// Outside any namespace, as Qt's macro requires. It also keeps the linker from dropping the
// pictures out of the static library.
static void InitPictures() {
    Q_INIT_RESOURCE(resources);
}

namespace zt {

void InitResources() {
    InitPictures();
}

}  // namespace zt
