// Internal to the engine: the one place that includes the MuPDF headers.
#pragma once

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
