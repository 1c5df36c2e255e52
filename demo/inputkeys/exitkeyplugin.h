// A desktop has no remote: keys of a PC keyboard stand for the remote's keys a PC keyboard lacks
// (Escape for Exit, F1 to F4 for the colour keys, Backspace for Back), as the set's input driver
// delivers them.
#ifndef YVK_EXITKEYPLUGIN_H
#define YVK_EXITKEYPLUGIN_H

#include <QGenericPlugin>

class ExitKeyPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "exitkeyplugin.json")

public:
    QObject* create(const QString& name, const QString& parameters) override;
};

// Sees every key event first and hands such a key on as the remote's, to the same receiver.
class ExitKeyMapper : public QObject {
    Q_OBJECT

public:
    // Filters application's events; owned by the application's list of input plugin objects.
    explicit ExitKeyMapper(QObject* application);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
