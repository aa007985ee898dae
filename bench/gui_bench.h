#pragma once
// What the benchmarks that open windows share: the runtime on Qt's offscreen platform, and
// rows of the main list filled with factorials computed by GMP.

#include <gmp.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QtGlobal>

#include "app/resources.h"
#include "gui_app.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"
#include "runtime/windows/window_registry.h"
#include "runtime/windows/window_widget.h"
#include "ui/main_window.h"
#include "ui/window_names.h"

namespace bench {

// The offscreen platform says so every time a window is raised; that is not news.
inline void QuietMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support")) ||
        message.startsWith(QStringLiteral("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

inline void StartGuiRuntime() {
    static const bool started = [] {
        qInstallMessageHandler(QuietMessages);
        EnsureGuiApp();
        zt::InitResources();
        return true;
    }();
    (void)started;
}

// The four cells of a row of the main list: n, trailing zeros, digit count, decimal text.
struct Row {
    std::string n, zeros, digits, value;
};

inline Row MakeRow(unsigned long n, const mpz_t factorial) {
    std::string value(mpz_sizeinbase(factorial, 10) + 2, '\0');
    mpz_get_str(value.data(), 10, factorial);
    value.resize(value.find('\0'));
    const std::size_t lastNonZero = value.find_last_not_of('0');
    const std::size_t zeros = lastNonZero == std::string::npos ? 0 : value.size() - 1 - lastNonZero;
    return {std::to_string(n), std::to_string(zeros), std::to_string(value.size()), value};
}

inline Row FactorialRow(unsigned long n) {
    mpz_t f;
    mpz_init(f);
    mpz_fac_ui(f, n);
    Row row = MakeRow(n, f);
    mpz_clear(f);
    return row;
}

// Rows for first..last, as a table run makes them.
inline std::vector<Row> FactorialRows(unsigned long first, unsigned long last) {
    std::vector<Row> rows;
    mpz_t f;
    mpz_init(f);
    mpz_fac_ui(f, first);
    for (unsigned long n = first; n <= last; ++n) {
        if (n > first) mpz_mul_ui(f, f, n);
        rows.push_back(MakeRow(n, f));
    }
    mpz_clear(f);
    return rows;
}

inline constexpr const char* kList = "超级列表框1";

// The main window, open, holding exactly these rows.
inline rt::WindowRef MainWindowWithRows(const std::vector<Row>& rows) {
    rt::WindowRef main = rt::Find(zt::kMainWindow);
    if (!main) main = rt::Load(zt::MainWindowLayout());
    rt::ListDeleteAllRows(main, kList);
    for (const Row& row : rows) {
        const int r = rt::ListInsertRow(main, kList, -1, row.n);
        rt::ListSetCell(main, kList, r, 1, row.zeros);
        rt::ListSetCell(main, kList, r, 2, row.digits);
        rt::ListSetCell(main, kList, r, 3, row.value);
    }
    return main;
}

// Ends a benchmark: no window stays open, and the runtime ends before the statics it uses
// are destroyed (a later registration runs earlier; ending twice is harmless).
inline void EndGuiBenchmark() {
    for (rt::Window* window : rt::OpenWindows())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::atexit(rt::Shutdown);
}

// Closes the window and lets Qt delete it, so that the next iteration starts afresh.
inline void CloseNow(rt::WindowRef window) {
    if (QWidget* widget = rt::WidgetOf(window, "")) widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace bench
