#include "automation/server/ServerLifetime.h"

#include "automation/Transport.h"
#include "automation/server/BusEndpoint.h"
#include "automation/server/ObjectTable.h"
#include "automation/server/LoadedWindows.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv {

ServerLifetime::ServerLifetime(wire::Transport& transport, QString serviceName, BusEndpoint& endpoint, ObjectTable& objects,
                               LoadedWindows& windows, int startupGraceMs, int idleGraceMs, QObject* parent)
    : QObject(parent), transport_(transport), serviceName_(std::move(serviceName)), endpoint_(endpoint), objects_(objects),
      windows_(windows), idleGrace_(new QTimer(this))
{
    idleGrace_->setSingleShot(true);
    idleGrace_->setInterval(idleGraceMs);
    connect(idleGrace_, &QTimer::timeout, this, &ServerLifetime::endIfIdle);
    connect(&objects_, &ObjectTable::countChanged, this, [this](int) { idleChanged(); });
    connect(&windows_, &LoadedWindows::changed, this, [this](int) { idleChanged(); });
    QTimer::singleShot(startupGraceMs, this, &ServerLifetime::endIfIdle);
    // Without its bus the server can serve nobody, windows or not.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
        if (!transport_.isConnected())
            emit finished();
    });
    watch->start(kConnectionCheckMs);
}

bool ServerLifetime::isIdle() const { return !objects_.anyHeldByClient() && windows_.count() == 0; }

void ServerLifetime::idleChanged()
{
    // Every time the server becomes idle the grace starts anew; anything
    // held in between cancels it.
    if (isIdle())
        idleGrace_->start();
    else
        idleGrace_->stop();
}

void ServerLifetime::endIfIdle()
{
    if (!isIdle() || ending_)
        return;
    ending_ = true;
    endpoint_.stopCreating();
    transport_.releaseName(serviceName_);
    // A round trip to the bus: everything routed to us before the name went
    // is then in our queue, and is answered (refused) below before we end.
    transport_.roundTrip();
    QCoreApplication::processEvents();
    emit finished();
}

}  // namespace qv
