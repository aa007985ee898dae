#pragma once
// A fingerprint of a list's cells, each followed by a line break (FNV-1a): how a test checks
// that a file holds what a list held in another process without the cells being passed over.

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

class CellFingerprint {
  public:
    void Add(std::string_view cell) {
        for (const char c : cell)
            Mix(c);
        Mix('\n');
    }
    std::string Text() const { return std::to_string(hash_); }

  private:
    void Mix(char c) { hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ull; }
    std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace testsupport
