#pragma once

#include <QtGlobal>

// What a shared build of the package exports: its public classes and
// functions. Everything else stays inside its library (hidden by default).
#define KYMOLINE_EXPORT Q_DECL_EXPORT
