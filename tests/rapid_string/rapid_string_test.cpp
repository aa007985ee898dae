/*
 * Checks which characters a buffer returns for a start and length, first on fixed text, then on
 * one buffer as it is filled, extended and emptied.
 */
#include "rapid_string/rapid_string.h"

#include <gtest/gtest.h>

namespace {

TEST(RapidString, PiecesCountFromOneOrFromTheEnd) {
    rt::RapidString buffer;
    buffer.Set("12345");
    // Start 0 reads like 1; -2 with length 10 stops at the end, giving "45"; -6 lies before the
    // text and gives nothing.
    const struct {
        std::int64_t start, length;
        const char* expected;
    } cases[] = {
        {0, 2, "12"},   {1, 2, "12"}, {2, 3, "234"}, {5, 1, "5"}, {-1, 1, "5"},     {-5, 2, "12"},
        {-2, 10, "45"}, {6, 1, ""},   {-6, 1, ""},   {3, 0, ""},  {1, 99, "12345"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buffer.Piece(c.start, c.length), c.expected) << c.start << "," << c.length;
    }
    EXPECT_EQ(buffer.Piece(), "12345");
    EXPECT_EQ(buffer.Length(), 5u);
}

TEST(RapidString, EmptyBufferGivesEmptyPieces) {
    rt::RapidString buffer;
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(buffer.Piece(-1, 1), "");
    EXPECT_EQ(buffer.Piece(0, 5), "");
    buffer.Set("ab");
    buffer.Append("cd");
    EXPECT_EQ(buffer.Piece(), "abcd");
    // Setting empty text must drop "abcd", or the next piece would be "a".
    buffer.Set("");
    EXPECT_EQ(buffer.Piece(1, 1), "");
}

}  // namespace
