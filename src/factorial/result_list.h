#pragma once
// The list that holds the rows, as the engine fills it and the export and the result
// window read it back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zt {

// The list's columns, in the order the main window lays them out.
enum class RowColumn : int { N = 0, TrailingZeros = 1, Digits = 2, Result = 3 };

struct FactorialRow {
    std::int32_t n = 0;
    std::int32_t trailingZeros = 0;
    std::int64_t digits = 0;  // bytes of the decimal text
    std::string text;         // the decimal text; empty when results are not wanted
};

// Bytes of each cell of a row, in column order.
using RowCellBytes = std::array<std::size_t, 4>;

class ResultList {
  public:
    // False while "不输出结果" is ticked; read anew for every row.
    virtual bool ResultsWanted() = 0;
    // What adding a row with cells of these sizes takes beyond what the list holds now, the
    // list's own growth included.
    virtual std::uint64_t BytesToAddRow(const RowCellBytes& cellBytes) = 0;
    // Appends the row at the end; an empty text leaves the result cell empty. False, with the
    // list as it was, when memory ran out.
    virtual bool AddRow(FactorialRow row) = 0;

  protected:
    ~ResultList() = default;
};

}  // namespace zt
