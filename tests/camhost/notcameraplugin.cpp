// A valid Qt plugin whose root object is not a camera interface, for the
// loader's refusal of it.
#include <QObject>
#include <QtPlugin>

class NotACameraPlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.NotACamera")
};

#include "notcameraplugin.moc"
