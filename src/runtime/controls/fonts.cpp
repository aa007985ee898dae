/*
 * Makes fonts from layout rows by giving Qt a ranked list of families, and tells afterwards
 * whether the family Qt settled on has a real bold. Both sides use the same test for a bold face.
 */
#include "runtime/controls/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <algorithm>

#include "runtime/windows/qt_text.h"

namespace rt {
namespace {

// A family that is not installed has no styles, so the answer is false. Weights above bold count
// too.
bool HasBoldFace(const QString& family) {
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(), [&](const QString& style) {
        return QFontDatabase::weight(family, style) >= QFont::Bold;
    });
}

// The families to look the font up in, best first.
QStringList FamiliesFor(const Font& font) {
    QStringList standIns = {
        QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
        QStringLiteral("Droid Sans Fallback")};
    // Stable, so the ranking holds within each group: if just the second and fourth have bold, the
    // order becomes 2, 4, 1, 3, 5.
    if (font.bold) std::stable_partition(standIns.begin(), standIns.end(), HasBoldFace);
    // The layout's own face stays first even when it lacks a bold.
    QStringList families = {ToQString(font.face)};
    families << standIns << QStringLiteral("sans-serif");
    return families;
}

}  // namespace

QFont MakeFont(const Font& font) {
    QFont made = QApplication::font();
    // Without a face the application's families remain.
    if (font.face) made.setFamilies(FamiliesFor(font));
    if (font.pixelHeight > 0) made.setPixelSize(font.pixelHeight);
    made.setBold(font.bold);
    return made;
}

bool BoldIsMadeUp(const QFont& font) {
    // QFontInfo gives the family actually matched, whereas the font itself would name the one
    // requested.
    return font.bold() && !HasBoldFace(QFontInfo(font).family());
}

}  // namespace rt
