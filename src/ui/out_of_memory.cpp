#include "ui/out_of_memory.h"

#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "runtime/convert.h"
#include "runtime/message_box.h"

namespace zt {
namespace {

constexpr std::string_view kTitle = "内存不足";
constexpr std::string_view kListStays = "列表中已有的结果都还在，可以用“保存列表...”保存。";

// The reserve keeps a message box possible; should even that fail, the user is not told, and
// the program goes on.
void Tell(rt::WindowRef owner, std::initializer_list<std::string_view> pieces) {
    try {
        std::string text;
        for (const std::string_view piece : pieces)
            text += piece;
        text += kListStays;
        rt::ShowMessage(owner, rt::MessageKind::Warning, kTitle, text);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

void TellMemoryRanOutAt(rt::WindowRef owner, std::int32_t n) {
    // A number's text is short enough to need no allocation of its own.
    Tell(owner, {"计算 n = ", rt::IntToText(n), " 时内存不足，计算已停止。"});
}

void TellNoRoomToShowResult(rt::WindowRef owner) {
    Tell(owner, {"内存不足，无法显示这一行的结果。"});
}

void TellNoRoomToCopyResult(rt::WindowRef owner) {
    Tell(owner, {"内存不足，无法把结果复制到剪切版。"});
}

}  // namespace zt
