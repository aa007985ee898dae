#include "factorial/factorial_row.h"

#include <string>
#include <utility>

#include "factorial/compute_factorial.h"
#include "factorial/result_list.h"

namespace zt {

void AddFactorialRow(std::int32_t n, ResultList& list, ProgressSink& progress, WorkHost& host) {
    FactorialResult result = ComputeFactorial(n, progress, host);
    if (result.status == FactorialResult::Status::Abandoned) return;

    FactorialRow row;
    row.n = n;
    if (result.status == FactorialResult::Status::Done) row.text = result.value.ToText();
    result.value = bignum::UnlNum();  // the limbs are not needed beside the text
    row.trailingZeros = CountTrailingZeros(row.text);
    row.digits = static_cast<std::int64_t>(row.text.size());
    if (!list.ResultsWanted()) row.text.clear();
    list.AddRow(std::move(row));
}

std::int32_t CountTrailingZeros(std::string_view text) {
    std::int32_t count = 0;
    for (auto k = text.size(); k > 0 && text[k - 1] == '0'; --k)
        ++count;
    return count;
}

}  // namespace zt
