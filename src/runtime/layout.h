#pragma once
// Stored window layouts: plain data tables, one row per control, from which the runtime
// builds the widgets. Nothing here depends on Qt, so windows read like their layout tables.

#include <cstdint>
#include <span>

namespace rt {

using Handler = void (*)();

enum class ControlKind {
    Button,
    Label,
    TransparentLabel,  // draws only its text, over the window's background
    EditBox,           // one line, or several with kMultiLine
    ComboBox,          // editable drop-down with items
    CheckBox,
    RadioButton,  // all radio buttons of a window form one group
    ProgressBar,
    PictureBox,
    Hyperlink,
    ListView,      // report view: columns of text cells
    CommonDialog,  // never shown as a control: the save-file dialog
};

// #RRGGBB, kDefaultColour for the control's usual colour, or kFaceColour for the window's
// 3-D face colour (the colour of a plain window).
using Colour = std::int32_t;
inline constexpr Colour kDefaultColour = -1;
inline constexpr Colour kFaceColour = -2;
// The 3-D face colour of the light desktop themes that fixed text colours are chosen against.
inline constexpr Colour kLightFaceColour = 0xF0F0F0;

// face nullptr means the system's default GUI font; pixelHeight is the em height.
struct Font {
    const char* face = nullptr;
    int pixelHeight = 0;
    bool bold = false;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

enum ControlFlag : std::uint32_t {
    kDisabled = 1u << 0,
    kInvisible = 1u << 1,
    // Horizontal alignment of the text (left when neither is set).
    kAlignCenter = 1u << 2,
    kAlignRight = 1u << 3,
    kAlignVCenter = 1u << 4,
    // Edit boxes.
    kMultiLine = 1u << 5,
    kWordWrap = 1u << 6,  // wrap at word boundaries; multi-line boxes wrap anywhere otherwise
    kVScroll = 1u << 7,
    kNoBorder = 1u << 8,
    // Picture boxes: the mouse pointer over the control is the pointing hand.
    kHandCursor = 1u << 9,
    // Multi-line, left-aligned edit boxes: texts of any length, one paragraph of millions of
    // characters included, open and edit without delay.
    kLongText = 1u << 10,
};

struct ColumnLayout {
    const char* title;
    int width;
};

enum DialogOption : std::uint32_t {
    kOverwritePrompt = 1u << 0,
    kPathMustExist = 1u << 1,
    kFileMustExist = 1u << 2,  // ignored by save dialogs, as on every platform
    kHideReadOnly = 1u << 3,
};

struct DialogLayout {
    const char* filter;         // "description|pattern", e.g. "文本文件 *.txt|*.txt"
    const char* defaultSuffix;  // without the dot
    std::uint32_t options;
};

struct ControlLayout {
    ControlKind kind;
    const char* name;
    Rect place;  // in the client area
    const char* text = "";
    Font font = {};
    Colour textColour = kDefaultColour;
    Colour backColour = kDefaultColour;
    std::uint32_t flags = 0;
    // The one bound event: clicked (buttons, check boxes, radio buttons, hyperlinks),
    // row activated (list view), left button pressed (picture box).
    Handler onEvent = nullptr;
    std::span<const char* const> items = {};     // combo box items, in order
    int dropDownHeight = 0;                      // combo box: edit field top to list bottom
    std::span<const ColumnLayout> columns = {};  // list view
    const char* picture = nullptr;               // picture box: resource path
    const char* target = nullptr;                // hyperlink: address opened on click
    Colour visitedColour = kDefaultColour;       // hyperlink
    Colour hoverColour = kDefaultColour;         // hyperlink
    const DialogLayout* dialog = nullptr;        // common dialog
};

struct WindowLayout {
    const char* name;  // how program code finds the open window, e.g. "MainWindow"
    const char* title;
    int outerWidth;  // title bar and borders included
    int outerHeight;
    std::span<const ControlLayout> controls;
    std::span<const char* const> icons = {};  // resource paths of the icon's sizes
    const char* background = nullptr;         // picture stretched over the client area
    Handler onCreated = nullptr;
    bool moveByBackground = false;  // a left press on the bare background moves the window
    // The window's face: kDefaultColour for the system's, which follows the desktop theme. A
    // window whose texts have fixed colours fixes its face too (with kLightFaceColour), so
    // that they stay readable under a dark theme; its standard controls then keep their
    // light colours as well.
    Colour face = kDefaultColour;
};

}  // namespace rt
