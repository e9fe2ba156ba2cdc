#pragma once
#include <QString>

namespace kiln {

// Gives a widget, menu or action its object name, by which tests and the
// settings find it, and hands it back for the next call.
template <typename W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace kiln
