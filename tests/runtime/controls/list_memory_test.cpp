// The list's memory: an insert that is refused an allocation leaves the list as it was and
// tells Qt nothing, and what bytesToAddRow promises covers what adding a row takes.
// This program replaces operator new, so refusals reach every allocation of the test thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QHeaderView>

#include "runtime/controls/list_view.h"
#include "runtime/layout.h"
#include "support/gui_test.h"

namespace {

// Refuses allocations of this thread once `allowed` more have gone through: only the next
// one, or every one from then on.
struct Refusal {
    bool armed = false;
    bool onlyOne = false;
    std::int64_t allowed = 0;
    std::int64_t refused = 0;
};
thread_local Refusal refusal;

bool RefuseThisOne() {
    if (!refusal.armed) return false;
    if (refusal.allowed > 0) {
        --refusal.allowed;
        return false;
    }
    ++refusal.refused;
    if (refusal.onlyOne) refusal.armed = false;
    return true;
}

}  // namespace

// GCC inlines these replacements into callers it has already paired with the standard
// operators (MinGW's g++ 12 at -O3), and then takes free() for a mismatched deallocation.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (RefuseThisOne()) throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

constexpr rt::ColumnLayout kColumns[] = {{"n", 60}, {"zeros", 60}, {"digits", 60}, {"value", 200}};

class ListMemoryTest : public testsupport::GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::ControlLayout layout{};
        layout.kind = rt::ControlKind::ListView;
        layout.columns = kColumns;
        view = std::make_unique<rt::ListViewControl>(layout, nullptr);
        view->resize(400, 300);
        view->show();
    }
    void TearDown() override {
        view.reset();
        GuiTest::TearDown();
    }

    rt::ListModel& list() { return *view->listModel(); }

    std::vector<std::string> Cells() {
        std::vector<std::string> cells;
        for (int row = 0; row < list().rows(); ++row) {
            for (int column = 0; column < 4; ++column)
                cells.emplace_back(list().cell(row, column));
        }
        return cells;
    }

    std::unique_ptr<rt::ListViewControl> view;
};

TEST_F(ListMemoryTest, AnInsertRefusedMemoryLeavesTheListAsItWasAndQtUntold) {
    // Eight rows fill the storage exactly, so the next row makes it grow; then a ninth row
    // leaves room in it, so only the first cell is allocated.
    for (const int rowsBefore : {8, 9}) {
        for (const int position : {3, -1}) {
            SCOPED_TRACE(testing::Message() << rowsBefore << " rows, at " << position);
            list().clear();
            for (int row = 0; row < rowsBefore; ++row) {
                list().insertRow(-1, "row number " + std::to_string(row) + " of the list");
                list().setCell(row, 3, std::string(100 + row, static_cast<char>('0' + row)));
            }
            const std::vector<std::string> before = Cells();
            const std::string first(200, 'f');  // too long to live inside its string
            bool qtTold = false;
            const QMetaObject::Connection told =
                QObject::connect(&list(), &QAbstractItemModel::rowsAboutToBeInserted, [&] {
                    qtTold = true;
                    refusal.armed = false;  // from here on it is Qt's own work
                });
            for (const bool onlyOne : {true, false}) {
                for (std::int64_t allowed = 0;; ++allowed) {
                    ASSERT_LT(allowed, 10) << "the insert never got through";
                    qtTold = false;
                    refusal = {true, onlyOne, allowed, 0};
                    const int row = list().insertRow(position, first);
                    refusal.armed = false;
                    if (refusal.refused == 0) {
                        EXPECT_EQ(row, position < 0 ? rowsBefore : position);
                        // Both blocks, the grown storage and the first cell, came before Qt.
                        EXPECT_EQ(allowed, rowsBefore == 8 ? 2 : 1);
                        list().clear();  // back to where the next round starts
                        for (int r = 0; r < rowsBefore; ++r) {
                            list().insertRow(-1, before[static_cast<std::size_t>(r) * 4]);
                            list().setCell(r, 3, before[static_cast<std::size_t>(r) * 4 + 3]);
                        }
                        break;
                    }
                    EXPECT_EQ(row, -1) << "allowed " << allowed;
                    EXPECT_FALSE(qtTold) << "allowed " << allowed;
                    EXPECT_EQ(Cells(), before) << "allowed " << allowed;
                    EXPECT_EQ(view->model()->rowCount(), rowsBefore);
                    EXPECT_EQ(view->verticalHeader()->count(), rowsBefore);
                }
            }
            QObject::disconnect(told);
        }
    }
}

TEST_F(ListMemoryTest, SettingACellAllocatesNothing) {
    list().insertRow(-1, "1");
    std::string text(1000, '7');
    refusal = {true, false, 0, 0};
    EXPECT_TRUE(list().setCell(0, 3, std::move(text)));
    EXPECT_FALSE(list().setCell(1, 3, "no such row"));
    refusal.armed = false;
    EXPECT_EQ(refusal.refused, 0);
    EXPECT_EQ(list().cell(0, 3), std::string(1000, '7'));
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
std::uint64_t HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
#endif

TEST_F(ListMemoryTest, WhatAnInsertTakesNeverExceedsWhatWasPromised) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap in use is read from glibc's malloc, which AddressSanitizer "
                    "replaces";
#else
    // Enough rows for several growths of the storage and of Qt's header past the size where
    // blocks come straight from the system; cells of every kind: inside their string, small
    // blocks, and a few of whole pages.
    const std::size_t valueLengths[] = {0, 15, 16, 100, 4000};
    for (int row = 0; row < 70000; ++row) {
        const std::string n = std::to_string(row);
        std::size_t valueLength = valueLengths[row % 5];
        if (row % 10007 == 7) valueLength = 300000 + static_cast<std::size_t>(row);
        const std::size_t sizes[] = {n.size(), 1, 5, valueLength};
        const std::uint64_t promised = list().bytesToAddRow(sizes);
        const std::uint64_t before = HeapInUse();
        ASSERT_EQ(list().insertRow(-1, n), row);
        list().setCell(row, 1, std::string(1, '0'));
        list().setCell(row, 2, std::string(5, '9'));
        list().setCell(row, 3, std::string(valueLength, '7'));
        const std::uint64_t after = HeapInUse();
        ASSERT_LE(after, before + promised) << "row " << row;
    }
#endif
}

}  // namespace
