// Where the application's resources are: the folder "Resources" beside the executable's
// folder (<build>/bin/quor reads <build>/Resources), or, when that folder has no sample, the
// installed <prefix>/share/quor beside <prefix>/bin. It holds the built-in sample document
// "FieldGuide.pdf" and, in builds that ship it, the sample report "Report.pdf", which then
// replaces the field guide as the sample.
// Paths are absolute and standardised (no "." or ".." components; symbolic links are kept).
// The folder is found once, on first use; tests point it elsewhere with setDirectory.
// Threading: UI thread, but for directoryBeside and sampleBeside. Nothing throws.
#pragma once

#include <QString>

#include <optional>

namespace quor::WorkspaceResources {

// The resources folder.
QString directory();
// Uses folder as the resources folder from now on; an empty text returns to the default.
void setDirectory(const QString& folder);

// The sample report, when the resources folder holds "Report.pdf".
std::optional<QString> report();
// The built-in sample document: the report when there is one, else "FieldGuide.pdf" in the
// resources folder (whether or not that file exists).
QString sample();

// The resources folder and the sample of a program at executable, as directory() and sample()
// find them when nothing else was chosen; these need no application object and may run on
// any thread.
QString directoryBeside(const QString& executable);
QString sampleBeside(const QString& executable);

// The standard form of a file location used to compare documents with the sample: absolute,
// without "." and ".." components.
QString standardPath(const QString& path);

}  // namespace quor::WorkspaceResources
