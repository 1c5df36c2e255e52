// The platform toolkit's memory report. Here the toolkit's memory is the process's allocator,
// so the report is the allocator's statistics.
#ifndef YVK_QMEMORYMANAGER_H
#define YVK_QMEMORYMANAGER_H

#include <QObject>
#include <QString>

class QMemoryManager : public QObject
{
    Q_OBJECT
public:
    explicit QMemoryManager(QObject* parent = nullptr);

    // One line of the allocator's figures in bytes; written to standard error when print is true.
    QString getMemoryStatistics(bool print);
};

#endif
