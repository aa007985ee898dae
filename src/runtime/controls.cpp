/*
 * Turns a layout row into a live Qt object owned by its window. CreateControl is the entry: a
 * common dialog becomes a plain QObject, and the other kinds go through MakeWidget, which picks
 * the widget class and applies what is particular to that kind. CreateControl then adds what
 * widgets share: name, font, place and the disabled and invisible states. Alignment and colours
 * are translated from the row by helpers that the builders call.
 */
#include "runtime/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "runtime/combo_box.h"
#include "runtime/hyperlink.h"
#include "runtime/list_view.h"
#include "runtime/long_text_edit.h"
#include "runtime/picture_box.h"
#include "runtime/progress_bar.h"
#include "runtime/qt_text.h"

namespace rt {

// Starts from the application font, so what the layout leaves open (a null face, a pixel height of
// 0) keeps the application's value. Bold is set either way.
QFont MakeFont(const Font& font) {
    QFont made = QApplication::font();
    if (font.face) {
        // The layouts name a Windows face; where it is missing, a CJK sans-serif of the
        // same size stands in.
        made.setFamilies({ToQString(font.face), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("Droid Sans Fallback"), QStringLiteral("sans-serif")});
    }
    if (font.pixelHeight > 0) made.setPixelSize(font.pixelHeight);
    made.setBold(font.bold);
    return made;
}

QColor ToQColor(Colour colour) {
    // The face colour is a marker rather than an RGB value, so it is looked up in the palette
    // before the bytes are taken apart.
    if (colour == kFaceColour) return QApplication::palette().color(QPalette::Button);
    // Red is in the high byte: 0x336699 gives 51, 102, 153.
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

SaveDialogControl::SaveDialogControl(const ControlSpec& spec, QObject* parent)
    : QObject(parent), spec_(spec) {}

namespace {

// Right is tested after centre and wins when both flags are set. Without any flag the text sits at
// the top left.
Qt::Alignment AlignmentOf(const ControlSpec& spec) {
    Qt::Alignment alignment = Qt::AlignLeft;
    if (spec.flags & kAlignCenter) alignment = Qt::AlignHCenter;
    if (spec.flags & kAlignRight) alignment = Qt::AlignRight;
    return alignment | ((spec.flags & kAlignVCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Text and background colours go to every role a kind of widget may paint them with.
void ApplyColours(QWidget* widget, const ControlSpec& spec, bool fillBackground) {
    // Works on a copy of the palette, so roles not named here keep their colours. The copy takes
    // effect when it is set at the end.
    QPalette colours = widget->palette();
    if (spec.textColour != kDefaultColour) {
        const QColor text = ToQColor(spec.textColour);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            // The Disabled group is left out, so a disabled control keeps the style's greyed text.
            colours.setColor(QPalette::Active, role, text);
            colours.setColor(QPalette::Inactive, role, text);
        }
    }
    if (spec.backColour != kDefaultColour) {
        const QColor back = ToQColor(spec.backColour);
        // Without a group argument the colour goes to all groups, so the background stays the same
        // when the control is disabled.
        colours.setColor(QPalette::Window, back);
        colours.setColor(QPalette::Base, back);
        // For widgets that do not paint a background themselves; without this the parent would
        // show through despite the palette.
        if (fillBackground) widget->setAutoFillBackground(true);
    }
    widget->setPalette(colours);
}

// Works for button classes with a (text, parent) constructor that derive from QAbstractButton. The
// handler is copied into the connection, which lasts as long as the button; a row without a
// handler gets no connection, as calling an empty one would fail.
template <class Button>
Button* MakeButton(const ControlSpec& spec, QWidget* parent) {
    auto* button = new Button(ToQString(spec.text), parent);
    if (spec.onEvent)
        QObject::connect(button, &QAbstractButton::clicked, [h = spec.onEvent] { h(); });
    return button;
}

QWidget* MakeLabel(const ControlSpec& spec, QWidget* parent, bool transparent) {
    auto* label = new QLabel(ToQString(spec.text), parent);
    // QLabel otherwise guesses the format, and text that looks like markup would lose its tags.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AlignmentOf(spec));
    label->setWordWrap(spec.flags & kWordWrap);
    label->setFocusPolicy(Qt::NoFocus);
    // A press on a transparent label is a press on the background behind it.
    if (transparent) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A transparent label still gets the palette colours but is not filled, so what lies behind it
    // remains visible.
    ApplyColours(label, spec, !transparent);
    return label;
}

// Chooses among four editor classes by flags. A single-line box is finished in the first branch;
// the multi-line ones share the scroll bar, frame and colour steps at the end.
QWidget* MakeEditBox(const ControlSpec& spec, QWidget* parent) {
    if (!(spec.flags & kMultiLine)) {
        auto* edit = new QLineEdit(ToQString(spec.text), parent);
        // The vertical part of the layout's alignment is dropped: a single line is centred in its
        // box whatever the flags say.
        edit->setAlignment((AlignmentOf(spec) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        edit->setFrame(!(spec.flags & kNoBorder));
        // The constructor leaves the cursor at the end, which would scroll a text wider than the
        // box away from its beginning.
        edit->setCursorPosition(0);
        ApplyColours(edit, spec, false);
        return edit;
    }
    // Never "as needed": the bar is there or not from the start, so the width available for
    // wrapping does not change as text grows.
    const Qt::ScrollBarPolicy vertical =
        (spec.flags & kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    const QTextOption::WrapMode wrap = (spec.flags & kWordWrap)
                                           ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                           : QTextOption::WrapAnywhere;
    // The common base of the three multi-line editors, so that the settings after the branches are
    // written once.
    QAbstractScrollArea* area;
    // Tested before alignment, so a long-text box ignores the centre and right flags.
    if (spec.flags & kLongText) {
        auto* edit = new LongTextEdit(
            spec.flags & kWordWrap ? WrapMode::WordOrAnywhere : WrapMode::Anywhere, parent);
        edit->setPlainText(ToQString(spec.text));
        area = edit;
    } else if (spec.flags & (kAlignCenter | kAlignRight)) {
        // Paragraph alignment needs the rich text engine; such boxes hold short texts.
        auto* edit = new QTextEdit(parent);
        edit->setAcceptRichText(false);
        edit->setWordWrapMode(wrap);
        // Setting the default option replaces it whole, so the document's current one is taken and
        // just alignment and wrapping are changed.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(AlignmentOf(spec) & Qt::AlignHorizontal_Mask);
        option.setWrapMode(wrap);
        edit->document()->setDefaultTextOption(option);
        edit->setPlainText(ToQString(spec.text));
        area = edit;
    } else {
        auto* edit = new QPlainTextEdit(parent);
        edit->setWordWrapMode(wrap);
        edit->setPlainText(ToQString(spec.text));
        area = edit;
    }
    area->setVerticalScrollBarPolicy(vertical);
    // Both wrap modes can break inside a word, so no line needs to run past the right edge.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (spec.flags & kNoBorder) area->setFrameShape(QFrame::NoFrame);
    ApplyColours(area, spec, false);
    // The text area is a child widget with a palette of its own. It is the part that gets filled;
    // the call before covers the frame around it.
    ApplyColours(area->viewport(), spec, true);
    return area;
}

// Gives null for a common dialog, which is not a widget. CreateControl handles that kind before
// calling, and so uses the result unchecked.
QWidget* MakeWidget(const ControlSpec& spec, QWidget* parent) {
    switch (spec.kind) {
        case ControlKind::Button: {
            auto* button = MakeButton<QPushButton>(spec, parent);
            // In a QDialog an auto-default button can be pressed by Enter typed in another field.
            button->setAutoDefault(false);
            ApplyColours(button, spec, false);
            return button;
        }
        case ControlKind::Label:
            return MakeLabel(spec, parent, false);
        case ControlKind::TransparentLabel:
            return MakeLabel(spec, parent, true);
        case ControlKind::EditBox:
            return MakeEditBox(spec, parent);
        case ControlKind::ComboBox: {
            auto* combo = new ComboBoxControl(spec, parent);
            ApplyColours(combo, spec, false);
            return combo;
        }
        case ControlKind::CheckBox: {
            auto* box = MakeButton<QCheckBox>(spec, parent);
            // Check boxes and radio buttons do not fill their rectangle by themselves, hence the
            // fill, unlike for the push button.
            ApplyColours(box, spec, true);
            return box;
        }
        case ControlKind::RadioButton: {
            auto* radio = MakeButton<QRadioButton>(spec, parent);
            ApplyColours(radio, spec, true);
            return radio;
        }
        // The layout's colours are not applied to this kind, so the bar keeps its own look.
        case ControlKind::ProgressBar: {
            auto* bar = new ProgressBarControl(parent);
            bar->setFocusPolicy(Qt::NoFocus);
            return bar;
        }
        case ControlKind::PictureBox: {
            auto* picture = new PictureBoxControl(spec, parent);
            picture->setFocusPolicy(Qt::NoFocus);
            return picture;
        }
        case ControlKind::Hyperlink: {
            auto* link = new HyperlinkControl(spec, parent);
            ApplyColours(link, spec, false);
            return link;
        }
        case ControlKind::ListView: {
            auto* list = new ListViewControl(spec, parent);
            ApplyColours(list, spec, false);
            return list;
        }
        case ControlKind::CommonDialog:
            return nullptr;
    }
    // Reached just for a value outside the enumeration.
    return nullptr;
}

}  // namespace

Control CreateControl(const ControlSpec& spec, Window* window) {
    if (spec.kind == ControlKind::CommonDialog) {
        // The window is the parent and deletes the dialog object along with itself.
        auto* dialog = new SaveDialogControl(spec, window);
        dialog->setObjectName(ToQString(spec.name));
        // The address of the row is handed on, not a copy, so the row must outlive the control.
        return {&spec, dialog};
    }
    QWidget* widget = MakeWidget(spec, window);
    widget->setObjectName(ToQString(spec.name));
    widget->setFont(MakeFont(spec.font));
    // The place is in pixels relative to the window's top left corner, as the window is the
    // parent.
    widget->setGeometry(spec.place.x, spec.place.y, spec.place.width, spec.place.height);
    if (spec.flags & kDisabled) widget->setEnabled(false);
    // A child that was not hidden explicitly appears together with its window; this one stays
    // hidden until something shows it.
    if (spec.flags & kInvisible) widget->setVisible(false);
    return {&spec, widget};
}

}  // namespace rt
