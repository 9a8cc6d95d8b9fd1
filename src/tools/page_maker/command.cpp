#include <string>

#include "tools/page_maker/make_page.h"
#include "tools/page_maker/line_art_file.h"
#include "tools/page_maker/options.h"
#include "tools/page_maker/page_folder.h"
#include "tools/page_maker/parent_commands.h"
#include "tools/page_maker/preview.h"
#include "tools/page_maker/report.h"
#include "tools/page_maker/running_copy.h"
#include "tools/page_maker/utf8_paths.h"

namespace fs = std::filesystem;

namespace pagemaker {

namespace {
constexpr const char *kName = "tintabel3-page";

int Fail(std::ostream &err, const std::string &what) {
  err << kName << ": " << what << "\n";
  return 1;
}

int Mistake(std::ostream &err, const std::string &what) {
  err << kName << ": " << what << "\n" << kUsage;
  return 2;
}
}  // namespace

int RunPageMaker(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  if (const std::optional<int> code = RunParentCommand(args, out, err)) return *code;
  std::string why;
  const std::optional<Options> options = ParseOptions(args, why);
  if (!options) return Mistake(err, why);
  if (options->help) {
    out << kUsage << kParentUsage;
    return 0;
  }
  // Where the page goes is settled before any work, so a mistake there costs nothing.
  std::optional<std::string> pageFile;
  fs::path folder = PathFromUtf8(options->folder);
  if (!options->page.empty()) {
    pageFile = PageFileName(options->page);
    if (!pageFile)
      return Mistake(err,
                     "there is no page \"" + options->page + "\"; the pages are " + PageNames());
    if (folder.empty()) folder = DefaultPagesFolder();
    if (folder.empty()) return Mistake(err, "no pages folder is known here: name one with --into");
    if (PagesInUse(folder, !options->folder.empty()))
      return Fail(err,
                  "Tintabel 3 is running: close it first, then make the page again (the running "
                  "program would save the page it has open over the new one). Nothing was "
                  "written.");
  }

  const fs::path drawing = PathFromUtf8(options->drawing);
  const fs::path preview = PathFromUtf8(options->preview);
  if (!options->preview.empty()) {
    const std::string problem = PreviewPathProblem(preview, drawing);
    if (!problem.empty()) return Mistake(err, problem);
  }

  int threshold = options->threshold;
  const std::optional<ColouringPage> page = PageFromDrawing(drawing, threshold, why);
  if (!page) return Fail(err, options->drawing + " cannot be used: " + why);
  for (const std::string &note : page->notes) out << options->drawing << ": " << note << "\n";
  out << options->drawing << ": line below grey level " << threshold
      << (options->threshold ? " (as asked)" : " (chosen from the picture)")
      << ", its paper evened out to white\n";
  const PageMeasures measures = MeasurePage(*page);
  ReportRegions(*page, measures, out);
  const std::string refusal = JudgePage(*page, measures, threshold, options->threshold != 0);

  // A refused page's preview too: it shows the parent what went wrong.
  if (!options->preview.empty()) {
    if (!WritePreview(*page, preview, why)) return Fail(err, why);
    out << "Preview: " << options->preview << "\n";
  }
  if (!refusal.empty())
    return Fail(err, options->drawing + " is not made into a page: " + refusal +
                         (options->preview.empty() ? " No page was written."
                                                   : " No page was written; the preview shows "
                                                     "what came out."));
  if (!pageFile) {
    out << "No page was replaced (name one with --as).\n";
    return 0;
  }
  fs::path backup;
  if (!PutPage(folder, *pageFile, LineArtPageFile(page->lines), backup, why)) return Fail(err, why);
  out << "Page: " << Utf8(folder / *pageFile);
  if (!backup.empty()) out << " (the old page is kept as " << Utf8(backup.filename()) << ")";
  out << "\n";
  return 0;
}

}  // namespace pagemaker
