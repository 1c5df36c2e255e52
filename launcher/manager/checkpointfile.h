// The one-line crash checkpoint "/dev/shm/YVKLauncher.checkpoint": application^URL.
#ifndef YVK_CHECKPOINTFILE_H
#define YVK_CHECKPOINTFILE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file sits in a directory every process of the set can write to, so it is created
// owner-only and only ever opened as a private file (fileio/privatefile.h): a link, FIFO or
// another user's or a shared-writable file planted at the name is neither rewritten nor
// believed. Where the fixed path cannot be written (another user's file, a full or read-only
// folder) the checkpoint goes to a private file of the same name in the runtime directory, so
// crash recovery stays on; the newer of the two is the one read.
class CheckpointFile {
public:
    CheckpointFile();

    QString path() const { return m_path; }
    // Empty when there is no private runtime directory.
    QString fallbackPath() const { return m_fallbackPath; }

    // Replaces the checkpoint with "appName^url"; false, with a warning, when neither path can be
    // written. An old checkpoint that could not be replaced is then removed (or emptied), so a
    // restart never brings back an application the viewer has left.
    bool write(const QString& appName, const QString& url) const;
    // True when a checkpoint was removed from either path.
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
    void discardStale(const QString& path) const;

    QString m_path;
    QString m_fallbackPath;
};

#endif
