#include "runtime/controls/list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "runtime/platform/release_later.h"
#include "runtime/windows/qt_text.h"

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
        const qsizetype fits = option->rect.width() / narrowest + 2;
        if (option->text.size() > fits) option->text.truncate(fits);
    }
};

// Heap bytes a block of this size takes: the allocator's header and rounding, and whole
// pages once the block is big enough to come straight from the system.
std::uint64_t HeapBlockBytes(std::uint64_t bytes) {
    constexpr std::uint64_t kHeader = 32;
    constexpr std::uint64_t kFromTheSystem = 128 << 10;
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t block = bytes + kHeader;
    return block < kFromTheSystem ? block : (block + kPage - 1) / kPage * kPage;
}

// A text short enough to live inside its string takes no block at all.
std::uint64_t StringBlockBytes(std::size_t length) {
    static const std::size_t inside = std::string().capacity();
    return length <= inside ? 0 : HeapBlockBytes(length + 1);
}

// Qt's header view keeps 8 bytes for each row in a list that doubles as it fills; it may do
// so at this very row, and the old list stays until the new one is filled. Measured: 16 bytes
// a row just after a doubling, and no other step beyond a kilobyte per insert.
std::uint64_t ViewBytesToAddRow(int rows) {
    constexpr std::uint64_t kSectionBytes = 8;
    constexpr std::uint64_t kPerInsert = 4096;  // the change records and signals of an insert
    return 2 * kSectionBytes * (static_cast<std::uint64_t>(rows) + 1) + kPerInsert;
}

}  // namespace

ListModel::ListModel(std::span<const ColumnLayout> columns, QObject* parent)
    : QAbstractTableModel(parent) {
    for (const ColumnLayout& column : columns)
        titles_.push_back(ToQString(column.title));
}

std::size_t ListModel::cellIndex(int row, int column) const {
    return static_cast<std::size_t>(row) * titles_.size() + static_cast<std::size_t>(column);
}

std::size_t ListModel::capacityToAddRow() const {
    const std::size_t needed = cells_.size() + titles_.size();
    return needed <= cells_.capacity() ? cells_.capacity()
                                       : std::max(needed, 2 * cells_.capacity());
}

std::uint64_t ListModel::bytesToAddRow(std::span<const std::size_t> cellBytes) const {
    std::uint64_t bytes = 0;
    for (const std::size_t length : cellBytes)
        bytes += StringBlockBytes(length);
    const std::size_t capacity = capacityToAddRow();
    if (capacity != cells_.capacity()) {
        // The old block is freed only once the cells have moved to the new one.
        bytes += HeapBlockBytes(capacity * sizeof(std::string));
    }
    return bytes + ViewBytesToAddRow(rows_);
}

int ListModel::insertRow(int position, std::string_view firstCell) {
    const int row = position < 0 || position > rows_ ? rows_ : position;
    const std::size_t width = titles_.size();
    if (rows_ == std::numeric_limits<int>::max()) return -1;
    // Everything that can fail comes before Qt hears of the row: Qt is not exception safe.
    std::string first;
    try {
        cells_.reserve(capacityToAddRow());
        if (width > 0) first.assign(firstCell);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    beginInsertRows({}, row, row);
    // Within the capacity, so the cells move (without throwing) and nothing is allocated.
    const auto at = cells_.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 0));
    const auto inserted = cells_.insert(at, width, std::string());
    if (width > 0) *inserted = std::move(first);
    ++rows_;
    endInsertRows();
    return row;
}

bool ListModel::setCell(int row, int column, std::string text) {
    const int width = static_cast<int>(titles_.size());
    if (row < 0 || row >= rows_ || column < 0 || column >= width) return false;
    cells_[cellIndex(row, column)] = std::move(text);
    const QModelIndex changed = index(row, column);
    // No list of roles: it would be the one allocation here.
    emit dataChanged(changed, changed);
    return true;
}

std::string_view ListModel::cell(int row, int column) const {
    const int width = static_cast<int>(titles_.size());
    if (row < 0 || row >= rows_ || column < 0 || column >= width) return {};
    return cells_[cellIndex(row, column)];
}

void ListModel::clear() {
    beginResetModel();
    // A cleared table of huge results gives its memory back, off the window's thread when
    // there is much of it.
    std::uint64_t bytes = cells_.capacity() * sizeof(std::string);
    for (const std::string& cell : cells_)
        bytes += cell.capacity();
    ReleaseLater(std::move(cells_), bytes);
    cells_ = {};
    rows_ = 0;
    endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::string_view text = cell(index.row(), index.column());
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
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
        columnsHeader->resizeSection(static_cast<int>(i), def.columns[i].width);
    }

    hideInactiveSelection();
}

void ListViewControl::hideInactiveSelection() {
    // The selection shows only while the list has the focus: without it (in an inactive or a
    // disabled window too), a selected row looks like any other, in whatever colours the
    // list has by then.
    QPalette colours = palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = colours.color(group, QPalette::Base);
        const QColor text = colours.color(group, QPalette::Text);
        if (colours.color(group, QPalette::Highlight) == base &&
            colours.color(group, QPalette::HighlightedText) == text) {
            continue;
        }
        colours.setColor(group, QPalette::Highlight, base);
        colours.setColor(group, QPalette::HighlightedText, text);
        changed = true;
    }
    if (changed) setPalette(colours);
}

void ListViewControl::reset() {
    QTableView::reset();
    // An emptied list starts again at its first column, as it was before it was scrolled.
    horizontalScrollBar()->setValue(0);
}

QModelIndex ListViewControl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last row, with or without Ctrl, and show the first
    // column, as in a report list; a table view would go along the row, or to its far corner.
    if ((action == MoveHome || action == MoveEnd) && model_->rows() > 0) {
        return model_->index(action == MoveHome ? 0 : model_->rows() - 1, 0);
    }
    return QTableView::moveCursor(action, modifiers);
}

int ListViewControl::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex& index : rows) {
        if (first < 0 || index.row() < first) first = index.row();
    }
    return first;
}

void ListViewControl::selectOnly(int row) {
    if (row < 0 || row >= model_->rows()) {
        clearSelection();
        return;
    }
    selectRow(row);
}

void ListViewControl::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    }
    if (event->type() == QEvent::PaletteChange) hideInactiveSelection();
}

void ListViewControl::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (model_->rows() > 0 || !hasFocus()) return;
    // An empty list with the focus shows it where its first row would be; the style decides
    // whether it shows before the keyboard has been used.
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    const int width = std::min(viewport()->width(), horizontalHeader()->length());
    focus.rect = QRect(0, 0, width, verticalHeader()->defaultSectionSize());
    focus.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void ListViewControl::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (model_->rows() == 0) viewport()->update();
}

void ListViewControl::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (model_->rows() == 0) viewport()->update();
}

void ListViewControl::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && selectedRow() >= 0) {
        event->accept();
        activate();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListViewControl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
        activate();
    }
}

void ListViewControl::activate() {
    if (onActivate_) onActivate_();
}

}  // namespace rt
