#include "factorial/factorial_row.h"

#include <stop_token>
#include <string>
#include <utility>

#include "factorial/compute_factorial.h"
#include "factorial/engine_environment.h"
#include "factorial/factorial_size.h"
#include "factorial/factorial_text.h"
#include "factorial/result_list.h"

namespace zt {
namespace {

std::size_t DecimalLength(std::int64_t value) {
    std::size_t length = value < 0 ? 2 : 1;
    for (auto rest = static_cast<std::uint64_t>(value < 0 ? -value : value); rest >= 10; rest /= 10)
        ++length;
    return length;
}

RowCellBytes CellBytes(std::int32_t n, std::int64_t zeros, std::int64_t digits,
                       std::size_t textBytes) {
    return {DecimalLength(n), DecimalLength(zeros), DecimalLength(digits), textBytes};
}

// The row's text and counts, made once from n!, which is released as soon as the text
// stands; Added means the row is ready to go in. Work handed to another thread lets events
// run: eventsRan then becomes true.
RowEnd FillRow(bignum::UnlNum value, bool resultsWanted, FactorialRow& row, EngineEnvironment& host,
               bool& eventsRan) {
    bool made = false;
    const auto fill = [&](const std::stop_token& stop) {
        rt::RapidString buffer;
        buffer.Adopt(FactorialText(value, stop));
        value = bignum::UnlNum();
        // The text of a factorial is never empty: an empty one could not be allocated.
        made = buffer.Length() > 0;
        row.trailingZeros = CountTrailingZeros(buffer);
        row.digits = static_cast<std::int64_t>(buffer.Length());
        // The whole text goes to the list; the buffer is released right after, so it is
        // handed over, not copied.
        if (resultsWanted && !stop.stop_requested()) row.text = buffer.Take();
    };
    if (value.IntegerLimbs().size() < kHandOverFromLimbs) {
        fill(std::stop_token());
    } else {
        eventsRan = true;
        if (!host.Run(fill, {})) return RowEnd::Abandoned;
    }
    return made ? RowEnd::Added : RowEnd::NoRoom;
}

}  // namespace

RowEnd AddFactorialRow(std::int32_t n, ResultList& list, ProgressSink& progress,
                       EngineEnvironment& host) {
    // The row is checked before n! is made, with its text as long as n! can be: nothing is
    // started that would not fit in the list.
    const auto digits = static_cast<std::int64_t>(EstimatedFactorialDigits(n) + 1);
    const std::uint64_t rowBytes =
        list.BytesToAddRow(CellBytes(n, digits, digits, static_cast<std::size_t>(digits)));
    FactorialResult result = ComputeFactorial(n, progress, host, rowBytes);
    if (result.status != FactorialResult::Status::Done) {
        return result.status == FactorialResult::Status::Abandoned ? RowEnd::Abandoned
                                                                   : RowEnd::NoRoom;
    }
    FactorialRow row;
    row.n = n;
    bool eventsRan = result.eventsRan;
    // Read as the text is made, so that an unwanted text is dropped where it was made.
    const RowEnd filled =
        FillRow(std::move(result.value), list.ResultsWanted(), row, host, eventsRan);
    if (filled != RowEnd::Added) return filled;
    // Commands run meanwhile may have taken the room. The text already stands and is handed
    // over: only the list's growth and the short cells are new.
    if (eventsRan &&
        !host.HasRoomFor(list.BytesToAddRow(CellBytes(n, row.trailingZeros, row.digits, 0))))
        return RowEnd::NoRoom;
    return list.AddRow(std::move(row)) ? RowEnd::Added : RowEnd::NoRoom;
}

std::int32_t CountTrailingZeros(const rt::RapidString& buffer) {
    std::int32_t count = 0;
    for (std::int64_t k = 1; buffer.Piece(-k, 1) == "0"; ++k)
        ++count;
    return count;
}

}  // namespace zt
