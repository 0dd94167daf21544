/*
 * A registry maps class names to factories; CreateForm calls the factory and names the new form
 * after its class minus the first letter. The map is a function-local static, built on first use,
 * so registration from start-up code needs no particular static initialization order.
 */
#include "stdforms/ui/FormRegistry.h"

#include <QHash>
#include <QWidget>

namespace {
QHash<QString, FormFactory> &formFactories()
{
    static QHash<QString, FormFactory> factories;
    return factories;
}
} // namespace

void RegisterFormClass(const QString &className, FormFactory factory)
{
    // Registering a name again replaces its factory.
    if (factory)
        formFactories().insert(className, std::move(factory));
    else
        formFactories().remove(className);
}

bool IsFormClassRegistered(const QString &className)
{
    return formFactories().contains(className);
}

QStringList RegisteredFormClasses()
{
    QStringList names = formFactories().keys();
    // The names are sorted, since QHash keys come in no fixed order.
    names.sort();
    return names;
}

QWidget *CreateForm(const QString &className)
{
    const FormFactory factory = formFactories().value(className);
    if (!factory)
        return nullptr;
    QWidget *form = factory();
    if (form)
        form->setObjectName(FormNameOfClass(className));
    return form;
}

QString FormNameOfClass(const QString &className)
{
    // "TFConfig" gives "FConfig"; an empty class name gives an empty name.
    return className.mid(1);
}
