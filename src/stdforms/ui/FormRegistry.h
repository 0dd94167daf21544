#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Form classes by name ("TFConfig" -> a factory), so that the openers and the main window's
// commands can open a window by its class name. Each part registers its forms once at start-up
// (an explicit call, which a static library cannot drop).
using FormFactory = std::function<QWidget *()>;
// An empty factory removes the class.
void RegisterFormClass(const QString &className, FormFactory factory);
template <typename Form> void RegisterFormClass(const QString &className)
{
    RegisterFormClass(className, [] { return static_cast<QWidget *>(new Form); });
}
bool IsFormClassRegistered(const QString &className);
QStringList RegisteredFormClasses();
// A new form of the class, named like its instances ("TFConfig" gives "FConfig"); nullptr for
// an unknown class.
QWidget *CreateForm(const QString &className);

// The instance name of a form class: the class name without its first letter.
QString FormNameOfClass(const QString &className);
