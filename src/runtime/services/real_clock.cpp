// The clock: milliseconds since the start, and the local date and time.

#include <QDateTime>
#include <QElapsedTimer>

#include "runtime/services/real_services.h"

namespace rt {
namespace {

class RealClock final : public ClockService {
  public:
    RealClock() { started_.start(); }
    std::int64_t TickMs() override { return started_.elapsed(); }
    LocalDateTime Now() override {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate d = now.date();
        const QTime t = now.time();
        return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    }

  private:
    QElapsedTimer started_;
};

}  // namespace

template <>
ClockService& RealService<ClockService>() {
    static RealClock real;
    return real;
}

}  // namespace rt
