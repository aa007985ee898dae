// A program on the runtime started by memory_limit_test under a real memory limit, set before
// it started, as prlimit or ulimit would; arguments: a scenario, the kind of limit ("as" or
// "data"), and for an address-space limit set while it runs, the room above its use then.
// It prints what it saw, one key=value a line, so the test can judge; a crash shows as the
// exit status.

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "runtime/controls/list_view.h"
#include "runtime/platform/memory_room.h"
#include "runtime/platform/platform.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/services.h"
#include "runtime/window.h"
#include "runtime/windows/window_widget.h"

namespace {

constexpr std::uint64_t kMB = 1ull << 20;

const char* scenario = "";
const char* kind = "as";
std::uint64_t lateHeadroom = 0;  // when given: the limit is set now, this far above the use

void Say(const char* key, std::uint64_t value) {
    std::printf("%s=%llu\n", key, static_cast<unsigned long long>(value));
    std::fflush(stdout);
}

// What the kernel holds the limit against, from /proc/self/status.
std::uint64_t InUse() {
    std::ifstream status("/proc/self/status");
    const std::string wanted = std::strcmp(kind, "as") == 0 ? "VmSize:" : "VmData:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(wanted)) return std::stoull(line.substr(wanted.size())) * 1024;
    }
    std::exit(3);
}

// The room the runtime reports, against what can really be taken in blocks of 1 MB.
int Room() {
    Say("room", rt::platform::RoomUnderProcessLimits());
    Say("service", rt::Memory().RoomBytes());
    // The blocks are chained through their first word, so that the compiler cannot drop
    // allocations nobody reads (Clang does, and then the loop never ends).
    std::uint64_t taken = 0;
    void* chain = nullptr;
    while (void* block = std::malloc(kMB)) {
        std::memcpy(block, &chain, sizeof chain);
        chain = block;
        taken += kMB;
    }
    Say("taken", taken);
    while (chain != nullptr) {
        void* next;
        std::memcpy(&next, chain, sizeof next);
        std::free(chain);
        chain = next;
    }
    return 0;
}

constexpr rt::ColumnLayout kColumns[] = {{"n", 60}, {"zeros", 60}, {"digits", 60}, {"value", 300}};
constexpr rt::ControlLayout kControls[] = {{.kind = rt::ControlKind::ListView,
                                            .name = "list",
                                            .place = {8, 8, 624, 360},
                                            .columns = kColumns}};
constexpr rt::WindowLayout kWindow = {
    .name = "Main", .title = "main", .outerWidth = 640, .outerHeight = 400, .controls = kControls};

// Rows of 1 MB values go in while the room says they fit; then a row beyond the room is
// refused, the rows stay whole, and the reserve still paints the window and opens the save
// dialog. "size" stops where the list would start and tells what the process holds then.
int FillTheList(bool sizeOnly) {
    rt::LoadStartWindow(kWindow);
    const rt::WindowRef window = rt::Find("Main");
    auto* view = static_cast<rt::ListViewControl*>(rt::WidgetOf(window, "list"));
    window.get()->grab();

    // The refused row's source: more than the reserve and every heap arena still to come, so
    // that its copy cannot fit once the list has taken the room. Mapped, never written.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t hugeBytes =
        rt::MemoryReserveBytes(cores, rt::platform::DefaultThreadStackBytes()) + cores * 64 * kMB +
        512 * kMB;
    void* huge =
        mmap(nullptr, hugeBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (huge == MAP_FAILED) return 4;
    if (sizeOnly) {
        Say("inuse", InUse());
        return 0;
    }
    if (lateHeadroom != 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = InUse() + lateHeadroom;
        if (setrlimit(RLIMIT_AS, &limit) != 0) return 7;
    }

    constexpr std::size_t kValueBytes = 1 << 20;
    int rows = 0;
    while (true) {
        const std::string n = std::to_string(rows);
        const std::size_t sizes[] = {n.size(), 1, 7, kValueBytes};
        if (view->listModel()->bytesToAddRow(sizes) > rt::Memory().RoomBytes()) break;
        std::string value(kValueBytes, static_cast<char>('0' + rows % 10));
        if (rt::ListInsertRow(window, "list", -1, n) != rows) return 5;
        rt::ListSetCell(window, "list", rows, 1, "0");
        rt::ListSetCell(window, "list", rows, 2, "1048576");
        rt::ListSetCell(window, "list", rows, 3, std::move(value));
        ++rows;
    }
    Say("rows", static_cast<std::uint64_t>(rows));

    const std::string_view tooBig(static_cast<const char*>(huge), hugeBytes);
    Say("refused", rt::ListInsertRow(window, "list", -1, tooBig) == -1);
    bool whole = rt::ListRowCount(window, "list") == rows;
    for (int row = 0; whole && row < rows; ++row) {
        const std::string_view value = rt::ListCellView(window, "list", row, 3);
        whole = rt::ListCellView(window, "list", row, 0) == std::to_string(row) &&
                value.size() == kValueBytes && value.front() == '0' + row % 10 &&
                value.back() == '0' + row % 10;
    }
    Say("whole", whole);

    view->scrollToBottom();
    window.get()->grab();
    Say("painted", 1);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->grab();
            Say("dialog", 1);
            dialog->close();
        }
    });
    rt::SaveDialog().AskSavePath({"text|*.txt", "txt", "/tmp/never-written.txt", 0}, window.get());
    rt::Destroy(window);
    rt::RunMessageLoop();
    return 0;
}

int Start() {
    rt::Initialise();
    try {
        if (std::strcmp(scenario, "room") == 0) return Room();
        if (std::strcmp(scenario, "size") == 0) return FillTheList(true);
        if (std::strcmp(scenario, "list") == 0) return FillTheList(false);
    } catch (const std::bad_alloc&) {
        std::printf("bad_alloc escaped\n");
        return 6;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        scenario = argv[1];
        kind = argv[2];
    }
    if (argc > 3) lateHeadroom = std::stoull(argv[3]);
    return rt::RunProgram(argc, argv, Start);
}
