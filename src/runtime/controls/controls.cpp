/*
 * Builds the object for one layout row, with the window as its parent. CreateControl separates the
 * common dialog, which has no widget, from the other kinds, which MakeWidget creates and colours
 * by kind. Name, font, geometry and state are then set in one place for all widgets. The colour
 * step takes a list of palette roles, because check boxes and radio buttons are filled from other
 * roles than the rest. The face colour is read from the window's palette at that moment, so the
 * window's palette has to be set before its controls are created.
 */
#include "runtime/controls/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <initializer_list>

#include "runtime/controls/combo_box.h"
#include "runtime/controls/fonts.h"
#include "runtime/controls/hyperlink.h"
#include "runtime/controls/label.h"
#include "runtime/controls/list_view.h"
#include "runtime/controls/picture_box.h"
#include "runtime/controls/progress_bar.h"
#include "runtime/controls/push_button.h"
#include "runtime/text_edit/long_text_edit.h"
#include "runtime/windows/qt_text.h"

namespace rt {

// One byte for each part, red highest: 0xFF8000 gives 255, 128, 0. The two marker colours must be
// sorted out by the caller, since they would be taken apart as if they were RGB.
QColor ToQColor(Colour colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// Keeps a reference to the row rather than a copy, so the layout must outlive the dialog object.
SaveDialogControl::SaveDialogControl(const ControlLayout& def, QObject* parent)
    : QObject(parent), def_(def) {}

namespace {

// Later tests override earlier ones: with both the centre and right flags the text goes right. The
// vertical part is chosen separately and is top unless centring is asked for.
Qt::Alignment AlignmentOf(const ControlLayout& def) {
    Qt::Alignment alignment = Qt::AlignLeft;
    if (def.flags & kAlignCenter) alignment = Qt::AlignHCenter;
    if (def.flags & kAlignRight) alignment = Qt::AlignRight;
    return alignment | ((def.flags & kAlignVCenter) ? Qt::AlignVCenter : Qt::AlignTop);
}

// Text colours go to every role a kind of widget may draw its text with; the background
// colour to the roles it fills its background from.
void ApplyColours(QWidget* widget, const ControlLayout& def,
                  std::initializer_list<QPalette::ColorRole> backgroundRoles, bool fillBackground) {
    // A copy of the widget's palette; roles and groups not touched below keep what the style gave
    // them.
    QPalette colours = widget->palette();
    if (def.textColour != kDefaultColour) {
        const QColor text = ToQColor(def.textColour);
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            // Set for the two enabled groups and not for Disabled, so that a disabled control
            // still looks greyed.
            colours.setColor(QPalette::Active, role, text);
            colours.setColor(QPalette::Inactive, role, text);
        }
    }
    // The default marker means "leave the style's background", which also skips the fill. The face
    // marker must be resolved before ToQColor, which takes plain RGB.
    if (def.backColour != kDefaultColour) {
        // The face is the window's: its own when the layout fixes it, else the system's.
        const QColor back = def.backColour == kFaceColour
                                ? widget->window()->palette().color(QPalette::Window)
                                : ToQColor(def.backColour);
        // No group is named, so the background applies to disabled controls too.
        for (QPalette::ColorRole role : backgroundRoles)
            colours.setColor(role, back);
        // Needed where the widget does not paint its own background; the palette alone would
        // change nothing visible there.
        if (fillBackground) widget->setAutoFillBackground(true);
    }
    widget->setPalette(colours);
}

// Most controls fill from Window or Base; which of the two depends on the style.
constexpr std::initializer_list<QPalette::ColorRole> kPlainBackground = {QPalette::Window,
                                                                         QPalette::Base};
// A check box or radio button fills its rectangle from Button; Base is the inside of its
// little box, which keeps the style's colour so that the box does not look disabled.
constexpr std::initializer_list<QPalette::ColorRole> kButtonBackground = {QPalette::Window,
                                                                          QPalette::Button};

// Serves the push button, check box and radio button alike, through the clicked signal they
// inherit. The handler is copied into the lambda, and the connection ends when the button is
// destroyed. An empty handler is not connected, since calling it would throw.
template <class Button>
Button* MakeButton(const ControlLayout& def, QWidget* parent) {
    auto* button = new Button(ToQString(def.text), parent);
    if (def.onEvent)
        QObject::connect(button, &QAbstractButton::clicked, [h = def.onEvent] { h(); });
    return button;
}

QWidget* MakeLabel(const ControlLayout& def, QWidget* parent, bool transparent) {
    auto* label = new LabelControl(ToQString(def.text), parent);
    // Keeps Qt from detecting markup, so that a text containing tags is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(AlignmentOf(def));
    label->setWordWrap(def.flags & kWordWrap);
    label->setFocusPolicy(Qt::NoFocus);
    // A press on a transparent label is a press on the background behind it.
    if (transparent) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours are set for a transparent label as well, but without the fill, so the background
    // behind it shows.
    ApplyColours(label, def, kPlainBackground, !transparent);
    return label;
}

// The flags are tested in order: single line, long text, centred or right-aligned, and last the
// plain multi-line box. The first match decides, so a long-text box does not take alignment from
// the layout.
QWidget* MakeEditBox(const ControlLayout& def, QWidget* parent) {
    if (!(def.flags & kMultiLine)) {
        auto* edit = new QLineEdit(ToQString(def.text), parent);
        // Just the horizontal flag is honoured; a single line is always centred vertically.
        edit->setAlignment((AlignmentOf(def) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        edit->setFrame(!(def.flags & kNoBorder));
        // Shows the beginning of a text wider than the box; the cursor would otherwise stand at
        // its end and scroll there.
        edit->setCursorPosition(0);
        ApplyColours(edit, def, kPlainBackground, false);
        return edit;
    }
    // Tab moves the focus on from every edit box, as in a dialog; a multi-line box would
    // otherwise keep it and type a tab.
    const Qt::ScrollBarPolicy vertical =
        (def.flags & kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Both modes can break within a word, so even an unbroken run of digits fits the width and the
    // horizontal bar can stay off. The flag decides whether word boundaries are tried first.
    const QTextOption::WrapMode wrap = (def.flags & kWordWrap)
                                           ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                           : QTextOption::WrapAnywhere;
    // Holds whichever editor is made, so that scroll bars, frame and colours are set once for all
    // three.
    QAbstractScrollArea* area;
    if (def.flags & kLongText) {
        auto* edit = new LongTextEdit(
            def.flags & kWordWrap ? WrapMode::WordOrAnywhere : WrapMode::Anywhere, parent);
        edit->setPlainText(ToQString(def.text));
        area = edit;
    } else if (def.flags & (kAlignCenter | kAlignRight)) {
        // Paragraph alignment needs the rich text engine; such boxes hold short texts.
        auto* edit = new QTextEdit(parent);
        edit->setTabChangesFocus(true);
        edit->setAcceptRichText(false);
        edit->setWordWrapMode(wrap);
        // Starts from the document's own option because setting it back replaces every part, not
        // just alignment and wrapping.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(AlignmentOf(def) & Qt::AlignHorizontal_Mask);
        option.setWrapMode(wrap);
        edit->document()->setDefaultTextOption(option);
        edit->setPlainText(ToQString(def.text));
        area = edit;
    } else {
        auto* edit = new QPlainTextEdit(parent);
        edit->setTabChangesFocus(true);
        edit->setWordWrapMode(wrap);
        edit->setPlainText(ToQString(def.text));
        area = edit;
    }
    // Fixed on or off rather than as needed, so the width for wrapping does not jump when the text
    // outgrows the box.
    area->setVerticalScrollBarPolicy(vertical);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (def.flags & kNoBorder) area->setFrameShape(QFrame::NoFrame);
    ApplyColours(area, def, kPlainBackground, false);
    // The viewport is a separate widget that the text is drawn on; it needs the colours and the
    // fill itself, while the area around it is not filled.
    ApplyColours(area->viewport(), def, kPlainBackground, true);
    return area;
}

// Each case gives a widget whose parent is already set, which the colour step relies on to find
// the window. A null result stands for a common dialog or a value outside the enumeration;
// CreateControl does not pass the former on.
QWidget* MakeWidget(const ControlLayout& def, QWidget* parent) {
    switch (def.kind) {
        case ControlKind::Button: {
            auto* button = MakeButton<PushButtonControl>(def, parent);
            // Otherwise Enter in another field of a QDialog could press this button.
            button->setAutoDefault(false);
            ApplyColours(button, def, kPlainBackground, false);
            return button;
        }
        case ControlKind::Label:
            return MakeLabel(def, parent, false);
        case ControlKind::TransparentLabel:
            return MakeLabel(def, parent, true);
        case ControlKind::EditBox:
            return MakeEditBox(def, parent);
        case ControlKind::ComboBox: {
            auto* combo = new ComboBoxControl(def, parent);
            ApplyColours(combo, def, kPlainBackground, false);
            return combo;
        }
        case ControlKind::CheckBox: {
            auto* box = MakeButton<QCheckBox>(def, parent);
            ApplyColours(box, def, kButtonBackground, true);
            return box;
        }
        case ControlKind::RadioButton: {
            auto* radio = MakeButton<QRadioButton>(def, parent);
            ApplyColours(radio, def, kButtonBackground, true);
            return radio;
        }
        // Gets neither text, handler nor colours from the row; its place and state follow in
        // CreateControl.
        case ControlKind::ProgressBar: {
            auto* bar = new ProgressBarControl(parent);
            bar->setFocusPolicy(Qt::NoFocus);
            return bar;
        }
        case ControlKind::PictureBox: {
            auto* picture = new PictureBoxControl(def, parent);
            picture->setFocusPolicy(Qt::NoFocus);
            return picture;
        }
        case ControlKind::Hyperlink: {
            auto* link = new HyperlinkControl(def, parent);
            ApplyColours(link, def, kPlainBackground, false);
            return link;
        }
        case ControlKind::ListView: {
            auto* list = new ListViewControl(def, parent);
            ApplyColours(list, def, kPlainBackground, false);
            return list;
        }
        case ControlKind::CommonDialog:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

Control CreateControl(const ControlLayout& def, Window* window) {
    if (def.kind == ControlKind::CommonDialog) {
        // Owned by the window through the parent link, like the widgets below.
        auto* dialog = new SaveDialogControl(def, window);
        dialog->setObjectName(ToQString(def.name));
        // The result points at the row itself, which therefore has to stay alive as long as the
        // control is used.
        return {&def, dialog};
    }
    QWidget* widget = MakeWidget(def, window);
    widget->setObjectName(ToQString(def.name));
    // Replaces the font the widget had from its parent; a row without face or height falls back to
    // the application's font there.
    widget->setFont(MakeFont(def.font));
    widget->setGeometry(def.place.x, def.place.y, def.place.width, def.place.height);
    if (def.flags & kDisabled) widget->setEnabled(false);
    // Children appear with their window unless hidden explicitly, so the flag is acted on and the
    // visible case needs no call.
    if (def.flags & kInvisible) widget->setVisible(false);
    return {&def, widget};
}

}  // namespace rt
