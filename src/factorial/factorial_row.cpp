#include "factorial/factorial_row.h"

#include "app/window_names.h"
#include "factorial/compute_factorial.h"
#include "runtime/convert.h"
#include "runtime/properties.h"
#include "runtime/window.h"

namespace zt {

namespace {
constexpr const char* kList = "超级列表框1";
}  // namespace

void AddFactorialRow(std::int32_t n) {
    FactorialResult result = ComputeFactorial(n);
    if (result.status == FactorialResult::Status::Abandoned) return;
    rt::WindowRef main = rt::Find(kMainWindow);
    if (!main) return;

    rt::RapidString buffer;
    if (result.status == FactorialResult::Status::Done) buffer.Adopt(result.value.ToText());
    result.value = bignum::UnlNum();  // the limbs are not needed beside the text

    const int row = rt::ListInsertRow(main, kList, -1, rt::IntToText(n));
    rt::ListSetCell(main, kList, row, 1, rt::IntToText(CountTrailingZeros(buffer)));
    rt::ListSetCell(main, kList, row, 2, rt::IntToText(static_cast<std::int64_t>(buffer.Length())));
    if (rt::GetInt(main, "选择框1", rt::Prop::Checked) == 0) {
        // The whole text; the buffer is released right after, so it is handed over, not copied.
        rt::ListSetCell(main, kList, row, 3, buffer.Take());
    }
}

std::int32_t CountTrailingZeros(const rt::RapidString& buffer) {
    std::int32_t count = 0;
    for (std::int64_t k = 1; buffer.Piece(-k, 1) == "0"; ++k)
        ++count;
    return count;
}

}  // namespace zt
