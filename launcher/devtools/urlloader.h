// Walks a list of URLs, read from a text file, through one frame for unattended testing of many
// pages: the next URL follows once a page and all its sub-frames have settled.
#ifndef YVK_URLLOADER_H
#define YVK_URLLOADER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextStream>
#include <QTimer>
#include <QVector>

class QWebFrame;

class UrlLoader : public QObject {
    Q_OBJECT

public:
    // timeoutSeconds: a page that has not settled by then is left (0: wait for ever);
    // extraTimeSeconds: the pause after a page settled before the next one starts.
    UrlLoader(QWebFrame* frame, const QString& inputFileName, int timeoutSeconds, int extraTimeSeconds);

    // False when the list file could not be read; the loader then has nothing to load.
    bool isListReadable() const { return m_listReadable; }
    int loadedCount() const { return m_loadedCount; }
    bool isExhausted() const { return m_exhausted; }

public slots:
    void loadNext();

signals:
    void pageLoadFinished();
    // The last entry has been taken; emitted once.
    void listExhausted();

private slots:
    void checkIfFinished();
    void frameLoadStarted();
    void frameLoadFinished();

private:
    bool getUrl(QString& url);
    void loadUrlList(const QString& inputFileName);
    void stopWatching();

    QVector<QString> m_urlList;
    int m_nextIndex;
    QPointer<QWebFrame> m_frame;
    QTextStream m_out;
    int m_loadedCount;
    QTimer m_timeoutTimer;
    QTimer m_extraTimeTimer;
    QTimer m_finishCheckTimer;
    int m_framesLoading;
    bool m_listReadable;
    bool m_exhausted;
};

#endif
