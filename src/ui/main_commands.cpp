#include "ui/main_commands.h"

#include <cstdint>
#include <string>

#include "app/factorial_cache.h"
#include "app/window_names.h"
#include "factorial/factorial_row.h"
#include "runtime/convert.h"
#include "runtime/events.h"
#include "runtime/program.h"
#include "runtime/properties.h"
#include "runtime/window.h"

namespace zt {
namespace {

constexpr const char* kList = "超级列表框1";
constexpr int kRowsPerCheck = 10;

// The range arithmetic of a table run is 32-bit and wraps, like the conversion before it.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void ComputeOneCommand() {
    rt::WindowRef main = rt::Find(kMainWindow);
    if (!main) return;
    AddFactorialRow(rt::TextToInt(rt::GetText(main, "编辑框1", rt::Prop::Text)));
}

void ComputeTableCommand() {
    rt::WindowRef main = rt::Find(kMainWindow);
    if (!main) return;
    const std::int32_t to = rt::TextToInt(rt::GetText(main, "组合框2", rt::Prop::ComboText));
    const std::int32_t from = rt::TextToInt(rt::GetText(main, "组合框1", rt::Prop::ComboText));
    const std::int32_t count = WrappingAdd(WrappingAdd(to, -from), 1);
    if (count <= 0) return;

    rt::SetInt(main, "按钮2", rt::Prop::Disabled, 0);
    rt::ListDeleteAllRows(main, kList);
    std::string total = "/";  // appended, not "/" + text: g++ 12 warns falsely on that form
    total += rt::IntToText(count);
    rt::SetText(main, "标签2", rt::Prop::Text, total);
    rt::SetText(main, "标签1", rt::Prop::Text, "0");

    std::int32_t n = from;
    std::int32_t done = count;
    int block = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        AddFactorialRow(n);
        // The window may have closed while a large factorial processed events.
        if (!main.IsOpen()) return;
        n = WrappingAdd(n, 1);
        if (++block == kRowsPerCheck) {
            rt::SetText(main, "标签1", rt::Prop::Text, rt::IntToText(i));
            rt::ProcessEvents();
            if (!main.IsOpen() || rt::IsQuitting()) return;
            block = 0;
            if (StopRequested == 1) {
                StopRequested = 0;
                done = i;
                break;
            }
        }
        if (i == count) break;  // count may be the largest 32-bit value
    }
    rt::SetInt(main, "按钮2", rt::Prop::Disabled, 1);
    rt::SetText(main, "标签1", rt::Prop::Text, rt::IntToText(done));
}

void StopCommand() {
    StopRequested = 1;
}

void ClearListCommand() {
    if (rt::WindowRef main = rt::Find(kMainWindow)) rt::ListDeleteAllRows(main, kList);
}

}  // namespace zt
