// The crash checkpoint: the running application and URL, and the relaunch after a restart.
#include "manager/orlixwebmanager.h"

#include "manager/checkpointfile.h"
#include "tracesink.h"

#include <QtDebug>

// Keeps one application name and URL in a file through CheckpointFile, so that a restarted
// launcher can open them again. Launched windows signal updateUrlCheckpoint and
// removeUrlCheckpoint; recoverLauncherWindow reads the record back and emits it, and
// onRecoverFromLastCheckpoint passes it to doStartApp. Each CheckpointFile is local to its call,
// so what the calls share is the file itself.
void orlixWebManager::updateUrlCheckpoint(QString pageContext, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], pageContext=%s, url=%s\n", __FUNCTION__, __LINE__,
                pageContext.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    if (url.isEmpty() || url.compare("about:blank", Qt::CaseInsensitive) == 0)
        return; // blank pages never overwrite what the viewer was watching
    const CheckpointFile checkpoint;
    if (!checkpoint.write(pageContext, url))
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to create %s!", __FUNCTION__, __LINE__,
                    checkpoint.path().toLocal8Bit().constData());
}

void orlixWebManager::removeUrlCheckpoint()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    const CheckpointFile checkpoint;
    if (!checkpoint.remove())
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to remove %s!", __FUNCTION__, __LINE__,
                    checkpoint.path().toLocal8Bit().constData());
}

bool orlixWebManager::recoverLauncherWindow()
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d]\n", __FUNCTION__, __LINE__);
    const CheckpointFile checkpoint;
    const QByteArray path = checkpoint.path().toLocal8Bit();
    QStringList fields;
    if (!checkpoint.read(&fields)) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: failed to open %s!", __FUNCTION__, __LINE__,
                    path.constData());
        return false;
    }
    qDebug() << "###  orlixWebManager::recoverFromLastCheckpoint[    ], argumentList = " << fields;
    // Name and URL are both needed, so a record with one field stops here and at(0) and at(1)
    // below stay in range. Further fields are ignored.
    if (fields.size() < 2) {
        fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], error: invalid arguments in %s!", __FUNCTION__, __LINE__,
                    path.constData());
        return false;
    }
    // True reports that the relaunch was signalled, not that a window opened.
    emit recoverFromLastCheckpoint(fields.at(0), fields.at(1));
    return true;
}

void orlixWebManager::onRecoverFromLastCheckpoint(QString pageContext, QString url)
{
    fprintf_ptr(stderr, "### >orlixWebManager::%s[%4d], pageContext=%s, url=%s\n", __FUNCTION__, __LINE__,
                pageContext.toLocal8Bit().constData(), url.toLocal8Bit().constData());
    // Set before doStartApp because initWebApp reads the flag while preparing the window's
    // options, and turns on notifyGuardOnLoadFinished for it.
    m_recoverFromLastCheckpoint = true;
    fprintf_ptr(stderr, "###  orlixWebManager::%s[%4d], m_recoverFromLastCheckpoint is set to %d\n", __FUNCTION__,
                __LINE__, 1);
    doStartApp(pageContext, url);
}
