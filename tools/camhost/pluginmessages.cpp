#include "pluginmessages.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtGlobal>
#include <atomic>
#include <cstring>

#include "console.h"

namespace {

QLoggingCategory::CategoryFilter rulesFilter = nullptr;
QtMessageHandler qtHandler = nullptr;
// Whether the logging rules (QT_LOGGING_RULES among them) show debug and info messages.
std::atomic<bool> debugShown{false};
std::atomic<bool> infoShown{true};

// The camhost line for one of the plugin's debug messages about an address
// (re-addressing or its failure); empty for every other message.
QString addressReport(const QString& message)
{
    // The plugin's own texts, as it writes them.
    static const QRegularExpression changed(
        QStringLiteral("^Device \\[(.*)\\] ip address changed from \\[(.*)\\] to \\[(.*)\\]$"));
    static const QRegularExpression failed(QStringLiteral(
        "^(Set (GevCurrentIPConfigurationPersistentIP|GevPersistentIPAddress|"
        "GevPersistentSubnetMask|GevPersistentDefaultGateway) failed! ErrorCode\\[-?\\d+\\]|"
        "No free address left in the subnet of \\[.*\\]; address left as it is|"
        "Interface ip address \\[.*\\] has fewer than four parts; address left as it is)\\n?$"));
    const QRegularExpressionMatch change = changed.match(message);
    if (change.hasMatch())
        return QStringLiteral("re-addressed camera %1 from %2 to %3")
            .arg(change.captured(1), change.captured(2), change.captured(3));
    const QRegularExpressionMatch failure = failed.match(message);
    if (failure.hasMatch()) return QStringLiteral("address assignment: ") + failure.captured(1);
    return {};
}

bool isDefaultCategory(const char* name) { return name && std::strcmp(name, "default") == 0; }

// Applies the rules, then lets every debug and info message of the default
// category through to the handlers, which decide what is shown: the plugin's
// reports of refused writes are info messages that camhost must see even
// where the rules hide them.
void passDefaultDebug(QLoggingCategory* category)
{
    // Null only while the filter is being installed; the rules are set right after.
    if (rulesFilter) rulesFilter(category);
    if (!isDefaultCategory(category->categoryName())) return;
    debugShown = category->isDebugEnabled();
    infoShown = category->isInfoEnabled();
    category->setEnabled(QtDebugMsg, true);
    category->setEnabled(QtInfoMsg, true);
}

// Runs on whichever thread logs; writes only whole lines.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && isDefaultCategory(context.category)) {
        const QString report = addressReport(message);
        if (!report.isEmpty()) printError(report);
        if (!debugShown) return;
    }
    if (type == QtInfoMsg && isDefaultCategory(context.category) && !infoShown) return;
    qtHandler(type, context, message);
}

}  // namespace

void installPluginMessages()
{
    rulesFilter = QLoggingCategory::installFilter(passDefaultDebug);
    // The plugin's debug chatter (address assignment steps) would bury the
    // results; QT_LOGGING_RULES=default.debug=true brings it back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    qtHandler = qInstallMessageHandler(handleMessage);
}
