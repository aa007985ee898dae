#include "runtime/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "runtime/services.h"
#include "runtime/window.h"
#include "runtime/windows/qt_text.h"
#include "runtime/windows/window_registry.h"
#include "runtime/windows/window_widget.h"

namespace rt {
namespace {

struct ProcessState {
    int argc = 0;
    char** argv = nullptr;
    // Deleted by Shutdown only: never by a static destructor, after Qt's own are gone.
    QApplication* app = nullptr;
    EndRoutine endRoutine = nullptr;
};

ProcessState& State() {
    static ProcessState state;
    return state;
}

char kProgramName[] = "zuv-tarvo";
char* kDefaultArgv[] = {kProgramName, nullptr};

// What Qt draws itself (dialog titles and labels, standard buttons, edit menus) speaks the
// program's language. The catalogue comes with a Windows package, beside the program, or
// from the system's Qt.
void LoadQtTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString catalogue = QStringLiteral("qtbase_zh_CN");
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (translator->load(catalogue, beside) ||
        translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

void Initialise() {
    ProcessState& state = State();
    if (QCoreApplication::instance()) return;
    if (state.argc <= 0) {
        state.argc = 1;
        state.argv = kDefaultArgv;
    }
    state.app = new QApplication(state.argc, state.argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the registry decides when to end
    LoadQtTranslations(*state.app);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    Clock();  // the tick count starts with the program
}

void SetDesktopId(std::string_view desktopId) {
    QGuiApplication::setDesktopFileName(ToQString(desktopId));
}

void RegisterEndRoutine(EndRoutine routine) {
    State().endRoutine = routine;
}

void RunEndRoutine() {
    EndRoutine routine = State().endRoutine;
    State().endRoutine = nullptr;  // forgotten first: it can never run twice
    if (routine) routine();
}

void LoadStartWindow(const WindowLayout& def) {
    // The start window's icon is the program's: every window without one of its own carries it.
    if (!def.icons.empty()) QApplication::setWindowIcon(IconOf(def));
    if (!Load(def).IsOpen()) FatalError("载入启动窗口失败");
}

void RunMessageLoop() {
    if (OpenWindows().empty()) return;
    SetLoopRunning(true);
    QApplication::exec();
    SetLoopRunning(false);  // every handler has returned by now
}

bool IsQuitting() {
    return LoopEnding();
}

void FatalError(std::string_view message) {
    std::fprintf(stderr, "zuv-tarvo: %.*s\n", static_cast<int>(message.size()), message.data());
    State().endRoutine = nullptr;
    if (QCoreApplication::instance()) {
        Messages().Show(MessageKind::Error, "Zuv! Tarvo", message, nullptr);
    }
    std::fflush(nullptr);
    std::_Exit(-1);
}

void* AllocateOrDie(std::size_t bytes) {
    void* memory = ::operator new(bytes, std::nothrow);
    if (!memory) FatalError("分配 " + std::to_string(bytes) + " 字节内存失败!");
    return memory;
}

int RunProgram(int argc, char** argv, StartRoutine start) {
    ProcessState& state = State();
    state.argc = argc;
    state.argv = argv;
    const int code = start();
    Shutdown();
    return code;
}

void Shutdown() {
    RunEndRoutine();
    // Then the runtime's own resources: windows left open by a loop ended early, the app.
    for (Window* window : OpenWindows())
        delete window;
    delete State().app;
    State().app = nullptr;
}

}  // namespace rt
