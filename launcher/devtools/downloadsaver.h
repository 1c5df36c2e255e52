// Saves what a page asks to download: fetches it and, when it has arrived, asks where to put it.
#ifndef YVK_DOWNLOADSAVER_H
#define YVK_DOWNLOADSAVER_H

#include <QObject>
#include <QPointer>

#include <QNetworkReply>
class QNetworkRequest;
class QWidget;

class DownloadSaver : public QObject {
    Q_OBJECT

public:
    // window: the parent of the dialogs and of each download's network access manager.
    explicit DownloadSaver(QWidget* window);

    // The last download started; a new one replaces it.
    QNetworkReply* downloadReply() const { return m_downloadReply; }

public slots:
    void downloadRequest(const QNetworkRequest& request);
    void fileDownloadFinished();

private:
    // False when the file cannot be written whole.
    static bool writeFile(const QString& fileName, const QByteArray& data);

    QWidget* m_window;
    QPointer<QNetworkReply> m_downloadReply;
};

#endif
