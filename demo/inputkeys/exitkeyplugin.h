// A desktop has no remote: Escape stands for its Exit key, as the set's input driver delivers it.
#ifndef YVK_EXITKEYPLUGIN_H
#define YVK_EXITKEYPLUGIN_H

#include <QGenericPlugin>

class ExitKeyPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "exitkeyplugin.json")

public:
    QObject* create(const QString& name, const QString& parameters) override;
};

// Sees every key event first and hands Escape on as the Exit key, to the same receiver.
class ExitKeyMapper : public QObject {
    Q_OBJECT

public:
    // Filters application's events; owned by the application's list of input plugin objects.
    explicit ExitKeyMapper(QObject* application);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
