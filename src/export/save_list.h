#pragma once
// Saving the list as a GBK text file: replaced whole or not at all.

#include <string_view>

#include "runtime/services.h"

namespace zt {

class ExportProgressSink;
class ExportSource;

struct SaveOutcome {
    bool abandoned = false;    // the list's window closed meanwhile: nothing was written
    rt::FileWriteResult file;  // when not abandoned: whether the file now holds the text
};

SaveOutcome SaveList(std::string_view path, ExportSource& list, ExportProgressSink& progress);

}  // namespace zt
