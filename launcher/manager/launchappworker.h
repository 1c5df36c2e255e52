// Carries one start request from the portal to a short-lived thread of its own.
#ifndef YVK_LAUNCHAPPWORKER_H
#define YVK_LAUNCHAPPWORKER_H

#include <QObject>
#include <QString>

class LaunchAppWorker : public QObject {
    Q_OBJECT

public:
    LaunchAppWorker(QString appName, QString url);

public slots:
    void process();

signals:
    void finished();

private:
    QString m_appName;
    QString m_url;
};

#endif
