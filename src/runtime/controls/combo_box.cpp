#include "runtime/controls/combo_box.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

// List items one pixel taller than the style's default. Only the selected item is marked:
// the list takes the focus when it drops down and makes its first item current, which the
// style would draw as if chosen although no item is.
class DropDownItems : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += 1;
        return size;
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected)) option->state &= ~QStyle::State_HasFocus;
    }
};

}  // namespace

ComboBoxControl::ComboBoxControl(const ControlLayout& def, QWidget* parent)
    : QComboBox(parent), dropDownHeight_(def.dropDownHeight) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setItemDelegate(new DropDownItems(this));
    for (const char* item : def.items)
        addItem(ToQString(item));
    setCurrentIndex(-1);
    setEditText(ToQString(def.text));
}

void ComboBoxControl::showPopup() {
    QComboBox::showPopup();
    if (dropDownHeight_ <= height() || count() == 0) return;
    // The list holds whole items only, as many as fit below the field (fewer when there are
    // fewer): what the frame and margins around the items take stays as Qt made it.
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    const int rowHeight = std::max(1, list->sizeHintForRow(0));
    const int chrome = popup->height() - list->viewport()->height();
    const int room = dropDownHeight_ - height() - chrome;
    const int rows = std::clamp(room / rowHeight, 1, count());
    const QPoint below = mapToGlobal(QPoint(0, height()));
    popup->setGeometry(below.x(), below.y(), popup->width(), chrome + rows * rowHeight);
}

}  // namespace rt
