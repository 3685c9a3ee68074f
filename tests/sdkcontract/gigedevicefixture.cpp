#include "TSSDK.h"
#include "devicefixture.h"
#include "peerprocess.h"

namespace devicefixture {

namespace {

const QString kSerial = QStringLiteral("TS000001");

PeerProcess& peer()
{
    static PeerProcess process;
    return process;
}

}  // namespace

QString description()
{
    return QStringLiteral("GigE, %1").arg(peerDescriptionName(peerDescription()));
}

bool setUp(QString& whyNot, bool& skip)
{
    skip = !insidePrivateNetwork();
    if (skip) {
        whyNot = QStringLiteral(
            "needs a private loopback-only network namespace (run as root through "
            "run-in-netns.sh)");
        return false;
    }
    // With a FORCEIP responder, so that forcing the camera's own address is
    // answered as by a camera.
    const QList<PeerCameraSpec> cameras{
        {QStringLiteral("127.0.0.1"), kSerial, QStringLiteral("02:54:53:00:00:01"), {}}};
    if (!peer().start(cameras, true)) {
        whyNot = peer().errorText();
        return false;
    }
    return true;
}

void tearDown() { peer().quit(); }

QByteArray key() { return QByteArrayLiteral("Tarsier-TS-GV1-") + kSerial.toUtf8(); }

// A refused stop ends here with false and no start is tried.
bool reset() { return peer().stopCamera(kSerial) && peer().startCamera(kSerial); }

bool unplug() { return peer().stopCamera(kSerial); }

bool plug() { return peer().startCamera(kSerial); }

int nodeType(const QByteArray& feature)
{
    if (feature == "GevPersistentIPAddress") {
        return TSR_FEATURE_INTEGER;
    }
    // Follows the peer's description for each remaining name, so GainRaw and Sharpness change type
    // together.
    return peerDescription() == PeerDescription::Floats ? TSR_FEATURE_FLOAT : TSR_FEATURE_INTEGER;
}

}  // namespace devicefixture
