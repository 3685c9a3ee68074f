/*
 * Silences standard output and Qt's messages, and turns a refused scene or a broken check into a
 * message and an abort.
 */
#include "fuzzsupport.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "TSSDK_Sim.h"

namespace {

void discardMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void silencePluginOutput()
{
    if (!std::freopen("/dev/null", "w", stdout))
        failRun("cannot send standard output to /dev/null");
    // qDebug does not write to stdout, so redirecting that stream alone would leave it audible.
    qInstallMessageHandler(discardMessage);
}

void loadSceneOrAbort(const char* json)
{
    if (TSR_Sim_LoadScene(json) != TSR_OK) {
        std::fprintf(stderr, "harness scene refused: %s\n", TSR_Sim_LastError());
        std::abort();
    }
}

void failRun(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
