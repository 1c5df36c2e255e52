// Prepares the engine's media players in the background while the launcher runs.
#ifndef YVK_ORLIXMDMPPRELOADER_H
#define YVK_ORLIXMDMPPRELOADER_H

#include <QThread>

class OrlixMDMPPreloader : public QThread {
    Q_OBJECT

protected:
    void run() override;
};

#endif
