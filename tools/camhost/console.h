// Writing results to standard output and errors to standard error.
#ifndef CAMHOST_CONSOLE_H
#define CAMHOST_CONSOLE_H

#include <QByteArray>
#include <QString>

// The plugin prints some failures with the C library's printf. Standard output
// carries camhost's results only (JSON Lines and raw frames among them), so the
// C library's stdout stream is pointed at standard error; camhost itself
// writes standard output by its descriptor. Call once, before the plugin is loaded.
void divertLibraryOutput();

// One result line on standard output.
void printLine(const QString& text);
// Bytes on standard output as they are.
void printBytes(const QByteArray& bytes);

// One error line on standard error, prefixed with the program's name.
void printError(const QString& text);

// The first failed write to standard output ends the command: it requests a
// stop, and nothing more is written there. This is its errno, 0 while every
// write succeeded. Written on the main thread only.
int outputFault();

// The exit status once the command returned status: a failed write to standard
// output other than a reader that went away (EPIPE) or a stop signal is shown
// and makes a successful command's status 1.
int statusAfterOutput(int status);

// Standard output (or standard error, when standard output carries data) as
// seen by a command that reports as it goes. On a terminal a progress or live
// line is redrawn in place; elsewhere progress is left out and each live
// update is a line of its own, so that logs and pipes stay readable.
class ConsoleLine {
public:
    enum class Channel { Output, Errors };

    explicit ConsoleLine(Channel channel = Channel::Output);
    ~ConsoleLine();
    ConsoleLine(const ConsoleLine&) = delete;
    ConsoleLine& operator=(const ConsoleLine&) = delete;

    // Shown only on a terminal.
    void progress(const QString& text);
    // Redrawn on a terminal, a line of its own elsewhere.
    void live(const QString& text);
    // A full line; a live or progress line on the terminal is ended first.
    void line(const QString& text);
    // Ends a live or progress line on the terminal, before an error is shown.
    void end();

private:
    void redraw(const QString& text);
    void write(const QByteArray& bytes);

    const Channel channel;
    const bool terminal;
    bool redrawn = false;
};

#endif  // CAMHOST_CONSOLE_H
