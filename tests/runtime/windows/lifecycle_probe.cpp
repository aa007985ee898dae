// A tiny program on the runtime, started by lifecycle_test with one scenario name. It
// prints what happened, one line per event, so the test can read the order and the counts.

#include <cstdio>
#include <cstring>
#include <string>

#include <QTimer>

#include "runtime/layout.h"
#include "runtime/program.h"
#include "runtime/services.h"
#include "runtime/window.h"

namespace {

const char* scenario = "";

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void EndRoutine() {
    Say("end routine");
}

class PrintedMessages : public rt::MessageService {
  public:
    void Show(rt::MessageKind, std::string_view, std::string_view text, QWidget*) override {
        std::printf("message box: %.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
};
PrintedMessages messages;

constexpr rt::WindowLayout kStart = {
    .name = "Start", .title = "start", .outerWidth = 200, .outerHeight = 100, .controls = {}};
constexpr rt::WindowLayout kLoner = {
    .name = "Loner", .title = "loner", .outerWidth = 200, .outerHeight = 100, .controls = {}};

int Start() {
    rt::Initialise();
    rt::SetService(&messages);
    rt::RegisterEndRoutine(EndRoutine);
    if (std::strcmp(scenario, "fatal") == 0) rt::FatalError("载入启动窗口失败");
    if (std::strcmp(scenario, "alloc") == 0) {
        rt::AllocateOrDie(static_cast<std::size_t>(1) << 62);
        Say("allocated");
    }
    rt::LoadStartWindow(kStart);
    if (std::strcmp(scenario, "unowned") == 0) {
        rt::Load(kLoner);  // no owner: keeps the program alive after the start window
        QTimer::singleShot(0, [] { rt::Destroy(rt::Find("Start")); });
        QTimer::singleShot(50, [] {
            Say(rt::Find("Start") ? "start window open" : "start window closed");
            Say("still running");
            rt::Destroy(rt::Find("Loner"));
        });
    } else {
        QTimer::singleShot(0, [] { rt::Destroy(rt::Find("Start")); });
    }
    rt::RunMessageLoop();
    Say("loop returned");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) scenario = argv[1];
    return rt::RunProgram(argc, argv, Start);
}
