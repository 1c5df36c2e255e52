/*
 * Fetches a requested URL into memory and, once the reply has finished, asks for a file name and
 * writes the body there in one piece. downloadRequest() starts the transfer and connects its
 * finished signal to fileDownloadFinished(), which does the asking, the writing and the reporting.
 */
#include "devtools/downloadsaver.h"

#include "tracesink.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

DownloadSaver::DownloadSaver(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void DownloadSaver::downloadRequest(const QNetworkRequest& request)
{
    fprintf_ptr(stderr, "### >LauncherWindow::%s[%4d]\n", __FUNCTION__, __LINE__);
    auto* manager = new QNetworkAccessManager(m_window);
    m_downloadReply = manager->get(request);
    connect(m_downloadReply, &QNetworkReply::finished, this, &DownloadSaver::fileDownloadFinished);
}

void DownloadSaver::fileDownloadFinished()
{
    // sender() is the reply that finished, so of two downloads running at once each is saved from
    // its own reply, although m_downloadReply holds only the later one. The member serves when the
    // slot is called directly.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        reply = m_downloadReply;
    if (!reply)
        return;
    // The path leaves the query out: a URL ending in /a/b.zip?x=1 proposes b.zip in the home
    // directory.
    const QString proposal = QDir::homePath() + "/" + QFileInfo(reply->request().url().path()).fileName();
    const QString fileName = QFileDialog::getSaveFileName(m_window, tr("Save as..."), proposal,
                                                          tr("All Files (*)"), nullptr,
                                                          QFileDialog::DontUseNativeDialog);
    if (fileName.isEmpty())
        return;
    // A file that cannot be written is a failed download too, not a success.
    if (reply->error() != QNetworkReply::NoError || !writeFile(fileName, reply->readAll())) {
        QMessageBox::critical(m_window, tr("Download"), tr("Download failed."));
        return;
    }
    QMessageBox::information(m_window, tr("Download"), fileName + tr(" downloaded successfully."));
}

bool DownloadSaver::writeFile(const QString& fileName, const QByteArray& data)
{
    QFile file(fileName);
    // A short count or -1 from write() is a failure, just as a refused open is.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
