// What the HbbTV objects of a page ask of the set beyond the page itself: today, that the
// application ends. Pages reach its public slots, QObject's among them, so it keeps them harmless:
// a page cannot delete it, and its name is not what the page finds it by.
#ifndef YVK_HBBTVAPPLICATIONBRIDGE_H
#define YVK_HBBTVAPPLICATIONBRIDGE_H

#include <QObject>

class HbbtvApplicationBridge : public QObject {
    Q_OBJECT

public:
    explicit HbbtvApplicationBridge(QObject* parent = nullptr);

    bool event(QEvent* event) override;

signals:
    // Queued: the page's script is still running when it asks.
    void destroyRequested();

public slots:
    void destroyApplication();
};

#endif
