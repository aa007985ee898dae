// The registry of services: the test double installed for each, else the real one.

#include "runtime/services.h"

#include <utility>

#include "runtime/services/real_services.h"

namespace rt {
namespace {

// One slot exists per service type, as each instantiation has its own static pointer. It is
// returned by reference so that InstallService can overwrite it in place.
template <class Service>
Service*& Installed() {
    static Service* installed = nullptr;
    return installed;
}

// The slot is read on each call, so a newly installed double takes effect at the next one.
// RealService is reached only while the slot is null.
template <class Service>
Service& Current() {
    Service* installed = Installed<Service>();
    return installed != nullptr ? *installed : RealService<Service>();
}

}  // namespace

// Returns the pointer installed before, so a caller can put it back later; null brings the real
// service back. The slot does not own the object.
template <class Service>
Service* InstallService(Service* service) {
    return std::exchange(Installed<Service>(), service);
}

template SaveDialogService* InstallService(SaveDialogService*);
template ClockService* InstallService(ClockService*);
template ClipboardService* InstallService(ClipboardService*);
template FileService* InstallService(FileService*);
template ShellService* InstallService(ShellService*);
template MessageService* InstallService(MessageService*);
template MemoryService* InstallService(MemoryService*);

SaveDialogService& SaveDialog() {
    return Current<SaveDialogService>();
}
ClockService& Clock() {
    return Current<ClockService>();
}
ClipboardService& Clipboard() {
    return Current<ClipboardService>();
}
FileService& Files() {
    return Current<FileService>();
}
ShellService& Shell() {
    return Current<ShellService>();
}
MessageService& Messages() {
    return Current<MessageService>();
}
MemoryService& Memory() {
    return Current<MemoryService>();
}

}  // namespace rt
