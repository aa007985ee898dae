#include "runtime/properties.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextEdit>

#include <span>
#include <string>
#include <string_view>

#include "runtime/controls/control_lookup.h"
#include "runtime/controls/controls.h"
#include "runtime/controls/hyperlink.h"
#include "runtime/controls/list_view.h"
#include "runtime/controls/progress_bar.h"
#include "runtime/convert.h"
#include "runtime/program.h"
#include "runtime/text_edit/long_text_edit.h"
#include "runtime/windows/qt_text.h"
#include "runtime/windows/trace.h"
#include "runtime/windows/window_widget.h"

namespace rt {
namespace {

void TraceWrite(WindowRef window, std::string_view control, Prop prop, std::string_view value) {
    if (!TraceEnabled()) return;
    std::string line = window.get()->definition().name;
    line += '.';
    line += control;
    line += '.';
    line += std::to_string(static_cast<int>(prop));
    line += '=';
    line += value;
    Trace(line);
}

// Multi-line edit boxes hold CR LF line breaks, as the program writes and reads them. One
// pass into a string of the final size: converting first and replacing the breaks after took
// a second pass over the whole text (100 ms for a result of 10^7 digits). The text comes as
// pieces to be joined (each whole UTF-8), so that a text of a few cells and words need not be
// joined first; the text between two breaks is decoded as QString::fromUtf8 would decode the
// joined text (no UTF-8 sequence holds a CR), and a break may straddle two pieces.
QString FromProgramLines(std::span<const std::string_view> pieces) {
    std::size_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    QString converted(static_cast<qsizetype>(total), Qt::Uninitialized);
    QChar* out = converted.data();
    bool atStart = true;  // nothing of the joined text behind us yet
    const auto decode = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        // Only the text's very start loses a byte order mark, as in fromUtf8.
        QStringDecoder decoder(
            QStringDecoder::Utf8,
            atStart ? QStringDecoder::Flag::Stateless
                    : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out = decoder.appendToBuffer(
            out, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        atStart = false;
    };
    bool pendingCr = false;  // the last piece ended in a CR, which a LF may follow
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (pendingCr) {
            pendingCr = false;
            if (piece.front() == '\n') {
                *out++ = QLatin1Char('\n');
                piece.remove_prefix(1);
            } else {
                *out++ = QLatin1Char('\r');
            }
        }
        while (!piece.empty()) {
            const std::size_t cr = piece.find('\r');
            if (cr == std::string_view::npos) {
                decode(piece);
                break;
            }
            decode(piece.substr(0, cr));
            atStart = false;
            if (cr + 1 == piece.size()) {
                pendingCr = true;
                break;
            }
            const bool crlf = piece[cr + 1] == '\n';
            *out++ = crlf ? QLatin1Char('\n') : QLatin1Char('\r');
            piece.remove_prefix(cr + (crlf ? 2 : 1));
        }
    }
    if (pendingCr) *out++ = QLatin1Char('\r');
    converted.truncate(out - converted.constData());
    return converted;
}

// The same way back: the breaks go in as the UTF-8 is copied out, instead of a replace over
// the whole UTF-16 text first.
std::string ToProgramLines(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const std::string_view utf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::string lines;
    lines.reserve(utf8.size() + static_cast<std::size_t>(text.count(QLatin1Char('\n'))));
    std::size_t at = 0;
    while (true) {
        const std::size_t lf = utf8.find('\n', at);
        lines.append(
            utf8.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at));
        if (lf == std::string_view::npos) break;
        lines.append("\r\n");
        at = lf + 1;
    }
    return lines;
}

std::string Joined(std::span<const std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text.append(piece);
    return text;
}

// The text of a control that shows one, as the pieces joined: a multi-line box decodes them
// one after the other, the others get them joined first (theirs are short).
void SetControlText(QObject* o, std::span<const std::string_view> pieces) {
    if (auto* longText = qobject_cast<LongTextEdit*>(o)) {
        longText->setPlainText(FromProgramLines(pieces));
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) {
        plain->setPlainText(FromProgramLines(pieces));
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(o)) {
        rich->setPlainText(FromProgramLines(pieces));
        return;
    }
    std::string joined;
    std::string_view text = pieces.size() == 1 ? pieces[0] : std::string_view();
    if (pieces.size() > 1) text = joined = Joined(pieces);
    if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setText(ToQString(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(ToQString(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(o)) {
        line->setText(ToQString(text));
        line->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
        combo->setEditText(ToQString(text));
    } else if (auto* link = qobject_cast<HyperlinkControl*>(o)) {
        link->setText(ToQString(text));
    } else if (auto* dialog = qobject_cast<SaveDialogControl*>(o)) {
        dialog->path = std::string(text);
    }
}

QString TextOf(const Control& control) {
    QObject* o = control.object;
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
    if (auto* line = qobject_cast<QLineEdit*>(o)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(o)) return combo->currentText();
    if (auto* link = qobject_cast<HyperlinkControl*>(o)) return link->text();
    if (auto* dialog = qobject_cast<SaveDialogControl*>(o)) return ToQString(dialog->path);
    return {};
}

// Qt hands the focus of a control that is being disabled to the next tab stop, and a text
// field that gets it that way selects all its text. The user expects it back where they came
// from, the tab stop before it: the button that started the work a stop button ends.
void DisableKeepingTheFocusNear(QWidget* widget) {
    QWidget* window = widget->window();
    QWidget* focused = window->focusWidget();
    if (focused && (focused == widget || widget->isAncestorOf(focused))) {
        for (QWidget* before = widget->previousInFocusChain(); before && before != widget;
             before = before->previousInFocusChain()) {
            if (before->window() == window && !widget->isAncestorOf(before) &&
                (before->focusPolicy() & Qt::TabFocus) && before->isEnabled() &&
                before->isVisible()) {
                before->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    widget->setEnabled(false);
}

}  // namespace

namespace {

// The window itself (control name "") or one of its controls.
struct Target {
    QObject* object;
    QWidget* widget;  // nullptr for a non-visual control
};

Target TargetOrDie(WindowRef window, std::string_view name) {
    Window* w = WindowOrDie(window);
    if (name.empty()) return {w, w};
    const Control& control = ControlOrDie(window, name);
    return {control.object, control.widget()};
}

}  // namespace

int GetInt(WindowRef window, std::string_view name, Prop prop) {
    const Target target = TargetOrDie(window, name);
    QWidget* widget = target.widget;
    switch (prop) {
        case Prop::Visible:
            return widget && !widget->isHidden() ? 1 : 0;
        case Prop::Disabled:
            // The control's own state, not the one it inherits from a disabled window.
            return widget && widget->testAttribute(Qt::WA_ForceDisabled) ? 1 : 0;
        case Prop::Maximum:
            if (auto* bar = qobject_cast<ProgressBarControl*>(target.object)) {
                return bar->keptMaximum();
            }
            return 0;
        case Prop::Position:
            if (auto* bar = qobject_cast<ProgressBarControl*>(target.object)) {
                return bar->keptPosition();
            }
            return 0;
        case Prop::Checked:
            if (auto* button = qobject_cast<QAbstractButton*>(target.object)) {
                return button->isChecked() ? 1 : 0;
            }
            return 0;
        case Prop::Selection:
            if (auto* list = qobject_cast<ListViewControl*>(target.object)) {
                return list->selectedRow();
            }
            return -1;
        default:
            return TextToInt(GetText(window, name, prop));
    }
}

void SetInt(WindowRef window, std::string_view name, Prop prop, int value) {
    const Target target = TargetOrDie(window, name);
    QWidget* widget = target.widget;
    TraceWrite(window, name, prop, std::to_string(value));
    switch (prop) {
        case Prop::Visible:
            if (widget) widget->setVisible(value != 0);
            return;
        case Prop::Disabled:
            if (!widget) return;
            if (value == 0) {
                widget->setEnabled(true);
            } else {
                DisableKeepingTheFocusNear(widget);
            }
            return;
        case Prop::Maximum:
            if (auto* bar = qobject_cast<ProgressBarControl*>(target.object)) {
                bar->setKeptMaximum(value);
            }
            return;
        case Prop::Position:
            if (auto* bar = qobject_cast<ProgressBarControl*>(target.object)) {
                bar->setKeptPosition(value);
            }
            return;
        case Prop::Checked:
            if (auto* button = qobject_cast<QAbstractButton*>(target.object)) {
                button->setChecked(value != 0);
            }
            return;
        case Prop::Selection:
            if (auto* list = qobject_cast<ListViewControl*>(target.object)) list->selectOnly(value);
            return;
        default:
            SetText(window, name, prop, std::to_string(value));
            return;
    }
}

std::string GetText(WindowRef window, std::string_view name, Prop prop) {
    Window* w = WindowOrDie(window);
    if (name.empty()) return ToUtf8(w->windowTitle());
    const Control& control = ControlOrDie(window, name);
    switch (prop) {
        case Prop::Text:
        case Prop::ComboText:
        case Prop::Caption:
            if (auto* longText = As<LongTextEdit>(control))
                return ToProgramLines(longText->toPlainText());
            if (auto* plain = As<QPlainTextEdit>(control))
                return ToProgramLines(plain->toPlainText());
            if (auto* rich = As<QTextEdit>(control)) return ToProgramLines(rich->toPlainText());
            return ToUtf8(TextOf(control));
        default:
            return std::to_string(GetInt(window, name, prop));
    }
}

void SetText(WindowRef window, std::string_view name, Prop prop, std::string_view text) {
    Window* w = WindowOrDie(window);
    if (name.empty()) {
        TraceWrite(window, name, prop, text);
        w->setWindowTitle(ToQString(text));
        return;
    }
    const Control& control = ControlOrDie(window, name);
    switch (prop) {
        case Prop::Text:
        case Prop::ComboText:
        case Prop::Caption:
            break;
        default:
            SetInt(window, name, prop, TextToInt(text));
            return;
    }
    TraceWrite(window, name, prop, text);
    SetControlText(control.object, {&text, 1});
}

void SetTextPieces(WindowRef window, std::string_view name,
                   std::span<const std::string_view> pieces) {
    const Control& control = ControlOrDie(window, name);
    if (TraceEnabled()) TraceWrite(window, name, Prop::Text, Joined(pieces));
    SetControlText(control.object, pieces);
}

}  // namespace rt
