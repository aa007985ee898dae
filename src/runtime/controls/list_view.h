#pragma once
// The report-style list view. Cells are kept as byte strings, so a table of millions of
// digits costs about a byte a digit; the view is only ever handed a short prefix of a
// cell, because laying out whole cells of a million characters would take minutes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

#include "runtime/layout.h"

namespace rt {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Characters of a cell that the view gets to see: wider than any column is dragged to
    // (256 digits are some 1800 pixels), and short enough to elide quickly.
    static constexpr std::size_t kShownPrefix = 256;

    ListModel(std::span<const ColumnLayout> columns, QObject* parent);

    // What adding one row whose cells hold this many bytes each takes at its peak, beyond
    // what the list holds now: the cells' own blocks, the row storage when this row makes it
    // grow, and what the view keeps per row. Checked against the room before a row goes in,
    // since Qt runs out of memory only by crashing.
    std::uint64_t bytesToAddRow(std::span<const std::size_t> cellBytes) const;

    // A negative or too large position appends. Gives the new row's index, or -1 when memory
    // ran out, with the list as it was.
    int insertRow(int position, std::string_view firstCell);
    // False when there is no such cell. Takes the text over without a copy, so it never runs
    // out of memory itself.
    bool setCell(int row, int column, std::string text);
    std::string_view cell(int row, int column) const;  // empty when missing
    int rows() const { return rows_; }
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::size_t cellIndex(int row, int column) const;
    std::size_t capacityToAddRow() const;

    std::vector<QString> titles_;
    // Row by row, titles_.size() cells a row. Its growth is ours, not the library's, so that
    // bytesToAddRow knows it.
    std::vector<std::string> cells_;
    int rows_ = 0;
};

class ListViewControl : public QTableView {
    Q_OBJECT
  public:
    ListViewControl(const ControlLayout& def, QWidget* parent);
    ListModel* listModel() const { return model_; }
    int selectedRow() const;  // -1 when none
    void selectOnly(int row);

    void reset() override;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void activate();
    void hideInactiveSelection();
    ListModel* model_;
    Handler onActivate_;
};

}  // namespace rt
