#pragma once
// The program's texts are UTF-8 byte strings; Qt's are UTF-16. Conversions at the seam.

#include <string>
#include <string_view>

#include <QString>

namespace rt {

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace rt
