#include "pluginwrite.h"

#include <QStringList>

#include "console.h"
#include "pluginlog.h"

QString refusalOf(const std::function<void()>& write)
{
    QStringList messages;
    {
        // Kept to ourselves: a refusal is reported once, in camhost's own line.
        PluginLogWatch log(PluginLogWatch::PassOn::OtherThreadsOnly);
        write();
        messages = log.messages();
    }
    QStringList failures;
    for (const QString& message : messages) {
        if (message.contains(QLatin1String("fail")))
            failures << message.trimmed();
        else
            printError(message.trimmed());
    }
    return failures.join(QStringLiteral("; "));
}
