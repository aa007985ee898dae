#pragma once
// Breaking paragraphs into visual lines from the advance of each character alone. A text
// layout engine shapes a whole paragraph before it breaks it, which for one paragraph of a
// million digits takes seconds; summing advances is one linear pass, and only the few lines
// on screen ever get shaped, when they are drawn.

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

#include <QStringView>

namespace rt {

struct WrappedLine {
    int start;   // position of the first UTF-16 unit
    int length;  // without the line break that may follow
};

enum class WrapMode {
    Anywhere,        // between any two characters
    WordOrAnywhere,  // after blanks and around CJK characters; anywhere in a longer word
};

// Advances in pixels, asked once per character and remembered.
class CharAdvances {
  public:
    using Measure = std::function<double(char32_t)>;
    explicit CharAdvances(Measure measure);

    double of(char32_t c) {
        if (c < 128) {
            double& known = ascii_[c];
            if (known < 0) known = measure_(c);
            return known;
        }
        return other(c);
    }

  private:
    double other(char32_t c);
    Measure measure_;
    std::array<double, 128> ascii_;
    std::unordered_map<char32_t, double> others_;
};

struct WrapSettings {
    double width;  // of the text area; a line holds at least one character
    WrapMode mode;
    double tabStop;  // distance between tab stops
};

// Appends the lines of the paragraphs in text[from, to) to lines. from is the start of a
// paragraph; to is the end of one (text.size(), or the position of a '\n'). Every paragraph
// gives at least one line, an empty one when it is empty.
void WrapParagraphs(QStringView text, int from, int to, const WrapSettings& settings,
                    CharAdvances& advances, std::vector<WrappedLine>& lines);

}  // namespace rt
