// main() of the GUI tests: the Qt application is made once, by the runtime, on Qt's
// offscreen platform, and only when tests run (listing them needs no display).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "app/resources.h"
#include "runtime/program.h"

namespace {

class RuntimeEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        rt::Initialise();
        zt::InitResources();
    }
};

QtMessageHandler standardHandler = nullptr;

// The offscreen platform says so every time a window is raised; that is not news.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    if (standardHandler) standardHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
    standardHandler = qInstallMessageHandler(QuietHandler);
    const int result = RUN_ALL_TESTS();
    rt::Shutdown();
    return result;
}
