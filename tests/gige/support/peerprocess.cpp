/*
 * Talks to the peer over its standard streams, one line per command and one line per answer. The
 * peer may also print "forced" reports at any moment; whichever method reads the output puts them
 * in a shared list, so that they are not taken for answers. start has to succeed before commands
 * are sent. Each command waits for its answer before returning, so at most one is pending, and the
 * methods have to be called from one thread.
 */
#include "peerprocess.h"

#include <QDeadlineTimer>

#include "loopbackonly.h"

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kAnswerTimeoutMs = 15000;

}  // namespace

bool insidePrivateNetwork()
{
    // The variable alone is not enough: the interfaces are checked as well.
    return qgetenv("TARSIER_GIGE_NETNS") == "1" && onlyLoopbackNetwork();
}

PeerDescription peerDescription()
{
    // Any other value, or none, selects CameraTypes.
    return qgetenv("TARSIER_GIGE_DESCRIPTION") == "floats" ? PeerDescription::Floats
                                                           : PeerDescription::CameraTypes;
}

const char* peerDescriptionName(PeerDescription description)
{
    return description == PeerDescription::Floats ? "GainRaw and Sharpness Float"
                                                  : "GainRaw and Sharpness Integer";
}

QString PeerCameraSpec::text() const
{
    QString spec = QStringLiteral("address=%1,serial=%2").arg(address, serial);
    if (!mac.isEmpty()) {
        spec += QStringLiteral(",mac=") + mac;
    }
    if (!extra.isEmpty()) {
        spec += QLatin1Char(',') + extra;
    }
    return spec;
}

PeerProcess::~PeerProcess() { quit(); }

bool PeerProcess::start(const QList<PeerCameraSpec>& cameras, bool forceIpResponder)
{
    const QString description = peerDescription() == PeerDescription::Floats
                                    ? QStringLiteral(TARSIER_GIGE_FLOAT_XML)
                                    : QStringLiteral(TARSIER_GIGE_XML);
    QStringList arguments{QStringLiteral("--xml"), description};
    if (forceIpResponder) {
        arguments << QStringLiteral("--forceip");
    }
    for (const PeerCameraSpec& camera : cameras) {
        arguments << QStringLiteral("--camera") << camera.text();
    }
    // The peer's error output goes straight to the test's own, so the lines read here come from
    // its standard output alone.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(TARSIER_GIGE_PEER), arguments);
    QString line;
    // The first line that is not a report must be "ready". If none came, the error text ends after
    // the colon.
    if (!process_.waitForStarted(kStartTimeoutMs) || !nextAnswer(line, kStartTimeoutMs) ||
        line != QLatin1String("ready")) {
        error_ = QStringLiteral("the peer did not come up: ") + line;
        return false;
    }
    return true;
}

void PeerProcess::quit()
{
    // Lets the destructor call this again after an explicit quit.
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.write("quit\n");
    process_.closeWriteChannel();
    // A peer that does not end in time is killed, then waited for so that no child is left behind.
    if (!process_.waitForFinished(kAnswerTimeoutMs)) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool PeerProcess::command(const QString& line, QString& reply)
{
    process_.write((line + QLatin1Char('\n')).toUtf8());
    if (!nextAnswer(reply, kAnswerTimeoutMs)) {
        error_ = QStringLiteral("no answer to ") + line;
        return false;
    }
    // The error line stays in reply and also becomes errorText.
    if (reply.startsWith(QLatin1String("error"))) {
        error_ = reply;
        return false;
    }
    return true;
}

bool PeerProcess::nextAnswer(QString& line, int timeoutMs)
{
    // One deadline covers the whole wait, so a stream of reports cannot extend it.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Buffered lines are used up before waiting, because waitForReadyRead waits for new data
        // and would not return for lines that are already here.
        while (process_.canReadLine()) {
            line = QString::fromUtf8(process_.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("forced "))) {
                return true;
            }
            reports_ << line;
        }
        if (deadline.hasExpired() ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return false;
        }
    }
}

bool PeerProcess::stopCamera(const QString& serial)
{
    QString reply;
    return command(QStringLiteral("stop ") + serial, reply);
}

bool PeerProcess::startCamera(const QString& serial)
{
    QString reply;
    return command(QStringLiteral("start ") + serial, reply);
}

bool PeerProcess::readRegister(const QString& serial, quint32 address, quint32& value)
{
    QString reply;
    // Address 0xd00 of TS000001 is sent as "read TS000001 0xd00". The answer "value 640" gives
    // 640: the address goes out in hexadecimal, the value comes back in decimal.
    if (!command(QStringLiteral("read %1 0x%2").arg(serial).arg(address, 0, 16), reply) ||
        !reply.startsWith(QLatin1String("value "))) {
        return false;
    }
    bool ok = false;
    value = reply.mid(6).toUInt(&ok);
    return ok;
}

QString PeerProcess::waitForForced(const QString& serial, int timeoutMs)
{
    // The trailing space keeps serial TS1 from matching a report for TS10.
    const QString prefix = QStringLiteral("forced ") + serial + QLatin1Char(' ');
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (process_.canReadLine()) {
            reports_ << QString::fromUtf8(process_.readLine()).trimmed();
        }
        // Searches from the oldest report and leaves the match in the list, so a second call
        // returns the same one until forgetReports is called.
        for (const QString& report : reports_) {
            if (report.startsWith(prefix)) {
                return report;
            }
        }
        if (deadline.hasExpired() ||
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return QString();
        }
    }
}

void PeerProcess::forgetReports()
{
    // Reports still in the buffer count as old too, so they are dropped with the stored ones.
    while (process_.canReadLine()) {
        process_.readLine();
    }
    reports_.clear();
}
