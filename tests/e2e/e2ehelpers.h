// What every end-to-end test does with the real launcher: a private environment for it, yvkctl
// runs against it, and the checkpoint it writes.
#ifndef YVK_E2EHELPERS_H
#define YVK_E2EHELPERS_H

#include <QString>
#include <QStringList>

class LauncherProcess;
class TestEnvironment;

struct CtlResult {
    int status = -1; // -1: yvkctl did not finish in time
    QString out;
    QString err;
};

// The launcher runs in env's device root, runtime directory and settings file, with the trace
// switch, the resolution policy and the suspend wait of the calling shell taken away.
void useTestEnvironment(LauncherProcess& launcher, const TestEnvironment& env);

// The built yvkctl with args, against the launcher of runtimeDir.
CtlResult runYvkctl(const QString& runtimeDir, const QStringList& args);

// The checkpoint file's text (UTF-8) under deviceRoot, empty when there is none.
QString readCheckpoint(const QString& deviceRoot);

#endif
