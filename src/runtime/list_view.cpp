/*
 * Shows rows of text cells in a table and calls one handler when a row is activated. ListModel
 * owns the texts in one flat array, row after row, and tells the view of each change through Qt's
 * model signals. Painting asks data() for a shortened text, which the delegate cuts again to the
 * column's width, so huge cells stay cheap to draw. Enter on a selected row and a left double
 * click on a cell both end in activate().
 */
#include "runtime/list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>

#include "runtime/qt_text.h"

namespace rt {
namespace {

// Cuts a cell's text to a little more than its column can show before the style measures it
// for eliding: a row of long numbers then costs as little to paint as a row of short ones.
class FittedTextDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Half the width of a digit is narrower than any character a cell holds in practice.
        const int narrowest =
            std::max(1, option->fontMetrics.horizontalAdvance(QLatin1Char('1')) / 2);
        // With digits 8 pixels wide, narrowest is 4, and a column of 100 pixels keeps 100 / 4 + 2
        // = 27 characters. The 2 extra leave a cut text too wide for the column, so that the style
        // still elides it.
        const qsizetype fits = option->rect.width() / narrowest + 2;
        if (option->text.size() > fits) option->text.truncate(fits);
    }
};

}  // namespace

ListModel::ListModel(std::span<const ColumnLayout> columns, QObject* parent)
    : QAbstractTableModel(parent) {
    for (const ColumnLayout& column : columns)
        titles_.push_back(ToQString(column.title));
}

// A position below 0 or past the end appends; the result is the row actually used. Cells after the
// first start empty.
int ListModel::insertRow(int position, std::string_view firstCell) {
    const int row = position < 0 || position > rows_ ? rows_ : position;
    const std::size_t width = titles_.size();
    beginInsertRows({}, row, row);
    // Row r starts at r * width: with 3 columns, row 2 starts at cell 6. Inserting there moves all
    // later rows back by one whole row.
    const auto at = cells_.begin() + static_cast<std::ptrdiff_t>(row * width);
    const auto inserted = cells_.insert(at, width, std::string());
    // Without columns no cell was inserted, and the iterator may be the end of the array.
    if (width > 0) inserted->assign(firstCell);
    // The count has to change together with the cells, before endInsertRows(), because views ask
    // for rowCount() again from there.
    ++rows_;
    endInsertRows();
    return row;
}

// A row or column out of range is ignored, and no signal is sent.
void ListModel::setCell(int row, int column, std::string text) {
    const int width = static_cast<int>(titles_.size());
    if (row < 0 || row >= rows_ || column < 0 || column >= width) return;
    cells_[static_cast<std::size_t>(row * width + column)] = std::move(text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

// The view points into the stored text: it holds only until that cell is set, a row is inserted or
// the table is cleared. Out of range gives an empty view, just like an empty cell.
std::string_view ListModel::cell(int row, int column) const {
    const int width = static_cast<int>(titles_.size());
    if (row < 0 || row >= rows_ || column < 0 || column >= width) return {};
    return cells_[static_cast<std::size_t>(row * width + column)];
}

void ListModel::clear() {
    // The reset makes attached views drop their selection and indexes; the column titles stay.
    beginResetModel();
    cells_.clear();
    cells_.shrink_to_fit();  // a cleared table of huge results gives its memory back
    rows_ = 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::string_view text = cell(index.row(), index.column());
    // Only the first kShownPrefix bytes are converted, with an ellipsis added; cell() still gives
    // the full text.
    if (text.size() <= kShownPrefix) return ToQString(text);
    return ToQString(text.substr(0, kShownPrefix)) + QChar(0x2026);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(titles_.size())) return {};
    return titles_[static_cast<std::size_t>(section)];
}

ListViewControl::ListViewControl(const ControlLayout& def, QWidget* parent)
    : QTableView(parent), model_(new ListModel(def.columns, this)), onActivate_(def.onEvent) {
    setModel(model_);
    setItemDelegate(new FittedTextDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    // Fixed row height: nothing is ever measured to fit its contents.
    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* columnsHeader = horizontalHeader();
    columnsHeader->setSectionsClickable(true);  // they react to clicks; nothing is bound
    columnsHeader->setSortIndicatorShown(false);
    columnsHeader->setHighlightSections(false);
    columnsHeader->setStretchLastSection(false);
    columnsHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Widths can be set only after setModel(), since the header has no sections before that.
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
        columnsHeader->resizeSection(static_cast<int>(i), def.columns[i].width);
    }

    // The selection shows only while the list has the focus.
    QPalette colours = palette();
    // Only the colours change: the row stays selected, and selectedRow() still reports it.
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(colours);
}

int ListViewControl::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows) {
        if (first < 0 || index.row() < first) first = index.row();
    }
    return first;
}

// A row out of range clears the selection, so the -1 that selectedRow() gives for no selection can
// be passed back here.
void ListViewControl::selectOnly(int row) {
    if (row < 0 || row >= model_->rows()) {
        clearSelection();
        return;
    }
    selectRow(row);
}

void ListViewControl::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // The row height was computed from the old font, and fixed sections don't adjust themselves.
    // The sum must match the one in the constructor.
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    }
}

void ListViewControl::keyPressEvent(QKeyEvent* event) {
    // Without a selected row, Enter goes on to the base class as any other key does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedRow() >= 0) {
        event->accept();
        activate();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListViewControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class goes first, so that the selection is settled when the handler reads it. A
    // double click below the last row hits no cell and activates nothing.
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        activate();
    }
}

void ListViewControl::activate() {
    if (onActivate_) onActivate_();
}

}  // namespace rt
