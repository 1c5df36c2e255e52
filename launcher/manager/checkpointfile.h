// The one-line crash checkpoint "/dev/shm/YVKLauncher.checkpoint": application^URL.
#ifndef YVK_CHECKPOINTFILE_H
#define YVK_CHECKPOINTFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file sits in a directory every process of the set can write to, so it is created
// owner-only and only ever opened as a private file (fileio/privatefile.h): a link, FIFO or
// another user's or a shared-writable file planted at the name is neither rewritten nor
// believed.
class CheckpointFile {
public:
    CheckpointFile();

    QString path() const { return m_path; }

    // Replaces the file with "appName^url"; false when it cannot be written safely.
    bool write(const QString& appName, const QString& url) const;
    bool remove() const;
    // The fields of the last line, split at carets with empty fields dropped; false when the
    // file is absent, unreadable or not ours.
    bool read(QStringList* fields) const;

    // A caret inside a URL would cut it when read back: it is written percent-encoded, which
    // names the same resource.
    static QString encodeUrl(const QString& url);

    // What write puts in the file, and the fields read takes from a file's content.
    static QByteArray content(const QString& appName, const QString& url);
    static QStringList parse(const QByteArray& content);

private:
    QString m_path;
};

#endif
