// Test fixtures that record what the code under test prints and logs.
#ifndef OUTPUTCAPTURE_H
#define OUTPUTCAPTURE_H

#include <QList>
#include <QString>
#include <QtGlobal>

// Everything written to standard output (the C library's and the file
// descriptor's) while the object lives, up to text().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was written so far; ends the capture.
    QString text();

private:
    void restore();

    int savedStdout = -1;
    int captureFile = -1;
    QString captured;
    bool active = false;
};

struct LoggedMessage {
    QtMsgType type;
    QString text;
};

// Every Qt log message while the object lives, in order. Messages are not
// passed on to the previous handler.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<LoggedMessage> messages() const;
    // The texts of the messages of one type, in order.
    QStringList texts(QtMsgType type) const;
};

#endif  // OUTPUTCAPTURE_H
