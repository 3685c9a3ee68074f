// The test peer (tarsier-gige-peer) as a child process of a test: fake
// cameras that the test can stop, start again and read registers of.
#ifndef TARSIER_GIGE_PEERPROCESS_H
#define TARSIER_GIGE_PEERPROCESS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// Skips the test unless it runs inside run-in-netns.sh's private namespace
// with nothing but loopback: no fake camera may answer on a real network.
#define GIGE_REQUIRE_PRIVATE_NETWORK()                                                  \
    do {                                                                                \
        if (!insidePrivateNetwork()) {                                                  \
            QSKIP(                                                                      \
                "needs a private loopback-only network namespace (run as root through " \
                "run-in-netns.sh)");                                                    \
        }                                                                               \
    } while (false)

bool insidePrivateNetwork();

// The GenICam description the peer serves: by default the one whose GainRaw
// and Sharpness are Integer nodes, as on most cameras; with
// TARSIER_GIGE_DESCRIPTION=floats the one where both are Float nodes.
enum class PeerDescription { CameraTypes, Floats };
PeerDescription peerDescription();
const char* peerDescriptionName(PeerDescription description);

// A camera spec for the peer: "address=127.0.0.1,serial=TS000001,...".
struct PeerCameraSpec {
    QString address;
    QString serial;
    QString mac;
    QString extra;  // further key=value pairs, comma-separated
    QString text() const;
};

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the peer with the cameras and waits until they are up.
    bool start(const QList<PeerCameraSpec>& cameras, bool forceIpResponder = false);
    void quit();

    bool stopCamera(const QString& serial);
    bool startCamera(const QString& serial);
    bool readRegister(const QString& serial, quint32 address, quint32& value);

    // The peer's "forced SERIAL IP MASK GATEWAY" report for the camera, once
    // it came; empty when none came in time.
    QString waitForForced(const QString& serial, int timeoutMs);
    // Drops the reports that came so far: a later wait sees only new ones.
    void forgetReports();

    QString errorText() const { return error_; }

private:
    bool command(const QString& line, QString& reply);
    // The next answer line, keeping reports aside; false on timeout.
    bool nextAnswer(QString& line, int timeoutMs);

    QProcess process_;
    QStringList reports_;
    QString error_;
};

#endif  // TARSIER_GIGE_PEERPROCESS_H
