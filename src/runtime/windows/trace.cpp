/*
 * Keeps one process-wide sink, created empty on first use; while it is empty, Trace drops its
 * lines.
 */
#include "runtime/windows/trace.h"

namespace rt {
namespace {
TraceSink& Sink() {
    static TraceSink sink;
    return sink;
}
}  // namespace

void SetTraceSink(TraceSink sink) {
    Sink() = std::move(sink);
}

bool TraceEnabled() {
    return static_cast<bool>(Sink());
}

void Trace(std::string_view line) {
    if (Sink()) Sink()(std::string(line));
}

}  // namespace rt
