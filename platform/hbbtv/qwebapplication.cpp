#include "qwebapplication.h"

QWebApplication::QWebApplication(QObject* parent)
    : QWebPage(parent)
{
}
