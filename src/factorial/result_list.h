#pragma once
// The list that holds the rows, as the engine fills it and the export and the result
// window read it back.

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

class ResultList {
  public:
    // False while "不输出结果" is ticked; read anew for every row.
    virtual bool ResultsWanted() = 0;
    // Appends the row at the end; an empty text leaves the result cell empty.
    virtual void AddRow(FactorialRow row) = 0;

  protected:
    ~ResultList() = default;
};

}  // namespace zt
