// ProgramModule: finding and loading a shared module built with this program (text
// recognition, HEIF pictures), so that the libraries behind a feature are loaded only when the
// feature is used rather than at every start.
//
// A module file is looked for, in this order: beside the running executable; in ../lib/quor
// relative to the executable's folder (an installed layout: <prefix>/bin/quor-cli with
// <prefix>/lib/quor/<module>); in the build tree's lib/quor (programs run from the build
// folder, such as tests and benchmarks, whatever their own folder).
// A module exports one C function, named by the caller, that returns a pointer to its table of
// functions; a module is loaded once and stays loaded for the life of the process.
// Threading: any thread. Errors: nothing throws; a module that cannot be found or loaded
// gives null.
#pragma once

#include <QStringList>

namespace quor::ProgramModule {

// The candidate paths of the module file, in the order they are tried.
QStringList paths(const char* file);

// The table returned by the module's entry function, loading the module on the first call for
// this file. `global` makes the module's symbols (and its libraries') visible to later
// lookups by name. Null when no candidate loads or the entry is missing.
const void* load(const char* file, const char* entry, bool global);

}  // namespace quor::ProgramModule
