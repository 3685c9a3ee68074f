#include "console.h"

#include <unistd.h>

#include <cstdio>

namespace {

void writeText(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

void printLine(const QString& text) { writeText(stdout, text + QLatin1Char('\n')); }

void printError(const QString& text)
{
    writeText(stderr, QStringLiteral("camhost: ") + text + QLatin1Char('\n'));
}

ConsoleLine::ConsoleLine() : terminal(isatty(fileno(stdout)) == 1) {}

ConsoleLine::~ConsoleLine() { end(); }

void ConsoleLine::progress(const QString& text)
{
    if (terminal) redraw(text);
}

void ConsoleLine::live(const QString& text)
{
    if (terminal)
        redraw(text);
    else
        printLine(text);
}

void ConsoleLine::line(const QString& text)
{
    end();
    printLine(text);
}

void ConsoleLine::redraw(const QString& text)
{
    // Carriage return, then erase to the end of the line.
    writeText(stdout, QStringLiteral("\r\033[K") + text);
    redrawn = true;
}

void ConsoleLine::end()
{
    if (redrawn) writeText(stdout, QStringLiteral("\n"));
    redrawn = false;
}
