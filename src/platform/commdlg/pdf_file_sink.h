// PDF files as the end of a print job.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gdi/objects.h"

namespace tbw::commdlg {

// Writes the document to `path`, running `whileSending` (if any) and the abort procedure first.
std::unique_ptr<gdi::PrintSink> MakePdfFileSink(const std::string &path,
                                                std::function<void()> whileSending = {});
// Writes the document to a new file in the current folder, never over an existing one.
std::unique_ptr<gdi::PrintSink> MakeNewPdfFileSink();

// "<stem> <n>.pdf" for the first n from 1 that names no file in `folder`, created there
// empty (so nobody else takes it); empty when none could be made.
std::string CreateNewPdfFile(const std::string &folder, const std::string &stem);

}  // namespace tbw::commdlg
