// The ends of a print job: a CUPS job, or a PDF file.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gdi/objects.h"

namespace tbw::commdlg {

// Sends the document to CUPS destination `name` as one job titled with the document's name.
std::unique_ptr<gdi::PrintSink> MakeCupsSink(const std::string &name, const std::string &instance);
// Writes the document to `path`, running `whileSending` (if any) and the abort procedure first.
std::unique_ptr<gdi::PrintSink> MakePdfFileSink(const std::string &path,
                                                std::function<void()> whileSending = {});
// Writes the document to a new file in the current folder, never over an existing one.
std::unique_ptr<gdi::PrintSink> MakeNewPdfFileSink();

// "<stem> <n>.pdf" for the first n from 1 that names no file in `folder`, created there
// empty (so nobody else takes it); empty when none could be made.
std::string CreateNewPdfFile(const std::string &folder, const std::string &stem);

}  // namespace tbw::commdlg
