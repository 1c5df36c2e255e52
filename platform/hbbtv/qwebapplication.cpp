#include "hbbtv/qwebapplication.h"

QWebApplication::QWebApplication(QObject* parent)
    : QWebPage(parent)
{
}
