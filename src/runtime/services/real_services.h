#pragma once
// The real implementation of each service (services.h), one file each, made on first use.
// The registry hands them out while no test double is installed.

#include "runtime/services.h"

namespace rt {

template <class Service>
Service& RealService();

template <>
SaveDialogService& RealService<SaveDialogService>();
template <>
ClockService& RealService<ClockService>();
template <>
ClipboardService& RealService<ClipboardService>();
template <>
FileService& RealService<FileService>();
template <>
ShellService& RealService<ShellService>();
template <>
MessageService& RealService<MessageService>();
template <>
MemoryService& RealService<MemoryService>();

}  // namespace rt
