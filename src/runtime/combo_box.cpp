/*
 * An editable combo box filled from its layout row, whose popup is resized after Qt has opened it.
 * The item delegate sets the row height, and showPopup sets the height of the list as a whole.
 */
#include "runtime/combo_box.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "runtime/qt_text.h"

namespace rt {
namespace {

// List items one pixel taller than the style's default.
class TallerItems : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += 1;
        return size;
    }
};

}  // namespace

ComboBoxControl::ComboBoxControl(const ControlLayout& def, QWidget* parent)
    : QComboBox(parent), dropDownHeight_(def.dropDownHeight) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Making the box editable installs a completer, so it is removed after that.
    setCompleter(nullptr);
    setItemDelegate(new TallerItems(this));
    for (const char* item : def.items)
        addItem(ToQString(item));
    // Adding to an empty box makes the first item current. Clearing the selection also clears the
    // field, so the layout's text is set afterwards.
    setCurrentIndex(-1);
    setEditText(ToQString(def.text));
}

void ComboBoxControl::showPopup() {
    // Qt places and sizes the popup here, so the geometry below has to come after it.
    QComboBox::showPopup();
    if (dropDownHeight_ <= height()) return;
    QWidget* popup = view()->window();
    // The layout's height includes the field: 200 with a field of 24 leaves 176 for the list.
    const int listHeight = dropDownHeight_ - height();
    const QPoint below = mapToGlobal(QPoint(0, height()));
    popup->setGeometry(below.x(), below.y(), popup->width(), listHeight);
}

}  // namespace rt
