#pragma once
// The Qt application of a GUI benchmark, made by the runtime on first use.

#include <QByteArray>
#include <QtGlobal>

#include "runtime/program.h"

inline void EnsureGuiApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    rt::Initialise();
}
