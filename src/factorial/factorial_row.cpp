#include "factorial/factorial_row.h"

#include <stop_token>
#include <string>
#include <utility>

#include "factorial/compute_factorial.h"
#include "factorial/factorial_text.h"
#include "factorial/result_list.h"
#include "factorial/work_host.h"

namespace zt {
namespace {

// The row's text and counts, made once from n!, which is released as soon as the text
// stands. False when the work was abandoned: then there is no row.
bool FillRow(bignum::UnlNum value, bool resultsWanted, FactorialRow& row, WorkHost& host) {
    const auto fill = [&](const std::stop_token& stop) {
        rt::RapidString buffer;
        buffer.Adopt(FactorialText(value, stop));
        value = bignum::UnlNum();
        row.trailingZeros = CountTrailingZeros(buffer);
        row.digits = static_cast<std::int64_t>(buffer.Length());
        // The whole text goes to the list; the buffer is released right after, so it is
        // handed over, not copied.
        if (resultsWanted && !stop.stop_requested()) row.text = buffer.Take();
    };
    if (value.IntegerLimbs().size() < kInlineLimbs) {
        fill(std::stop_token());
        return true;
    }
    return host.Run(fill, {});
}

}  // namespace

void AddFactorialRow(std::int32_t n, ResultList& list, ProgressSink& progress, WorkHost& host) {
    FactorialResult result = ComputeFactorial(n, progress, host);
    if (result.status == FactorialResult::Status::Abandoned) return;
    FactorialRow row;  // n, 0, 0 and no text when n! could not be made
    row.n = n;
    // Read as the text is made, so that an unwanted text is dropped where it was made.
    if (result.status == FactorialResult::Status::Done &&
        !FillRow(std::move(result.value), list.ResultsWanted(), row, host))
        return;
    list.AddRow(std::move(row));
}

std::int32_t CountTrailingZeros(const rt::RapidString& buffer) {
    std::int32_t count = 0;
    for (std::int64_t k = 1; buffer.Piece(-k, 1) == "0"; ++k)
        ++count;
    return count;
}

}  // namespace zt
