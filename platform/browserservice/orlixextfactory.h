// The registry through which the browser supplies the script extension object of its pages.
#ifndef YVK_ORLIXEXTFACTORY_H
#define YVK_ORLIXEXTFACTORY_H

class QObject;
class QWebPage;

class OrlixExtFactory
{
public:
    virtual ~OrlixExtFactory();
    // A new extension object for page, owned by parent.
    virtual QObject* createExtObj(QObject* parent, QWebPage* page) const = 0;
};

// Not owned; replaces an earlier registration. Null unregisters.
void registerOrlixExtFactory(OrlixExtFactory* factory);
// The registered factory, or null.
OrlixExtFactory* getOrlixExtFactory();

#endif
