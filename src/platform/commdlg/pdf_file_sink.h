// PDF files as the end of a print job.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "gdi/objects.h"

namespace tbw::commdlg {

// Writes the document to `path`, running `whileSending` (if any) and the abort procedure first.
std::unique_ptr<backend::PrintSink> MakePdfFileSink(const std::string &path,
                                                    std::function<void()> whileSending = {});
// Writes the document to a new file in the user's Pictures folder, never over an existing
// one, and tells in a box where it went (or why it could not be written).
std::unique_ptr<backend::PrintSink> MakeNewPdfFileSink();

struct NewPdfFile {
  int fd = -1;       // open for writing; the file is written through it, never reopened
  std::string path;  // empty when none could be made
  int error = 0;     // why not
};
// "<stem> <n>.pdf" for the first n from 1 that names nothing in `folder`, created there
// empty and exclusively (so nobody else takes it, and no link is followed).
NewPdfFile CreateNewPdfFile(const std::string &folder, const std::string &stem);

}  // namespace tbw::commdlg
