#pragma once
// The program's growable byte buffer. Lengths and positions count bytes.
//
// Plain C++ with no Qt, built as a library of its own (zt_rapid_string), so that the factorial
// engine, which knows nothing of windows, can hold a row's text in it too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

class RapidString {
  public:
    RapidString() = default;

    void Set(std::string_view text) { bytes_.assign(text); }
    void Adopt(std::string&& text) { bytes_ = std::move(text); }  // takes the text, no copy
    void Append(std::string_view text) { bytes_.append(text); }
    std::size_t Length() const { return bytes_.size(); }

    // start counts from 1 at the first byte; 0 means the first byte too; -k is the k-th byte
    // from the end. A start outside the buffer, or an empty buffer, gives an empty piece;
    // a length reaching past the end stops at the end.
    std::string Piece(std::int64_t start, std::int64_t length) const;
    std::string Piece(std::int64_t start = 0) const;  // from start to the end

    std::string Take() { return std::move(bytes_); }  // empties the buffer

  private:
    std::string bytes_;
};

}  // namespace rt
