/*
 * Keeps at most one web view: the first load creates it at the stored size, later loads reuse it,
 * and closing it lets the next load create another. Commands arrive when standard input becomes
 * readable, and end of input or a read error ends the event loop.
 */
#include "floorshell.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWebView>

#include <cstdio>
#include <unistd.h>

FloorShell::FloorShell(const QSize& windowSize)
    : m_windowSize(windowSize)
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &FloorShell::readCommand);
}

void FloorShell::load(const QString& url)
{
    if (!m_view) {
        m_view = new QWebView;
        m_view->resize(m_windowSize);
        m_view->show();
    }
    m_view->load(QUrl(url));
}

void FloorShell::closeView()
{
    delete m_view;
    m_view = nullptr;
}

void FloorShell::readCommand()
{
    char line[4096];
    // One byte is held back for the terminator: a full read gives n = 4095, the last index of the
    // buffer.
    const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
    if (n <= 0) {
        QCoreApplication::quit();
        return;
    }
    line[n] = '\0';
    for (const QString& command : QString::fromUtf8(line).split('\n', Qt::SkipEmptyParts)) {
        if (command.startsWith("load "))
            load(command.mid(5).trimmed());
        else if (command == "close")
            closeView();
        else if (command == "quit")
            QCoreApplication::quit();
        std::printf("ok %s\n", qPrintable(command));
        std::fflush(stdout);
    }
}
