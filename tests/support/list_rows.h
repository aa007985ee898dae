#pragma once
// Rows put straight into the main list, as the factorial engine would leave them.

#include <string>

#include "runtime/properties.h"
#include "runtime/window.h"

namespace testsupport {

inline void AddListRow(rt::WindowRef main, const std::string& n, const std::string& zeros,
                       const std::string& digits, const std::string& value) {
    const int row = rt::ListInsertRow(main, "超级列表框1", -1, n);
    rt::ListSetCell(main, "超级列表框1", row, 1, zeros);
    rt::ListSetCell(main, "超级列表框1", row, 2, digits);
    rt::ListSetCell(main, "超级列表框1", row, 3, value);
}

}  // namespace testsupport
