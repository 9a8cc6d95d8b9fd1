#include <string>

#include "tools/page_maker/make_page.h"
#include "tools/page_maker/line_art_file.h"
#include "tools/page_maker/options.h"
#include "tools/page_maker/page_folder.h"
#include "tools/page_maker/parent_commands.h"
#include "tools/page_maker/preview.h"
#include "tools/page_maker/report.h"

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
  fs::path folder = options->folder;
  if (!options->page.empty()) {
    pageFile = PageFileName(options->page);
    if (!pageFile)
      return Mistake(err,
                     "there is no page \"" + options->page + "\"; the pages are " + PageNames());
    if (folder.empty()) folder = DefaultPagesFolder();
    if (folder.empty()) return Mistake(err, "no pages folder is known here: name one with --into");
  }

  std::error_code ec;
  if (!options->preview.empty() && fs::equivalent(options->preview, options->drawing, ec))
    return Mistake(err, "the preview " + options->preview + " would overwrite the drawing");

  int threshold = options->threshold;
  const std::optional<ColouringPage> page = PageFromDrawing(options->drawing, threshold, why);
  if (!page) return Fail(err, options->drawing + " cannot be used: " + why);
  const int count = static_cast<int>(page->regions.size());
  if (count < kMinRegions || count > kMaxRegions)
    return Fail(err, options->drawing + " is not made into a page: " + RefusalReason(count) +
                         " Nothing was written.");

  out << options->drawing << ": line below grey level " << threshold
      << (options->threshold ? " (as asked)" : " (chosen from the picture)") << "\n";
  ReportRegions(*page, out);

  if (!options->preview.empty()) {
    if (!WritePreview(*page, options->preview, why)) return Fail(err, why);
    out << "Preview: " << options->preview << "\n";
  }
  if (!pageFile) {
    out << "No page was replaced (name one with --as).\n";
    return 0;
  }
  fs::path backup;
  if (!PutPage(folder, *pageFile, LineArtPageFile(page->lines), backup, why)) return Fail(err, why);
  out << "Page: " << (folder / *pageFile).string();
  if (!backup.empty()) out << " (the old page is kept as " << backup.filename().string() << ")";
  out << "\n";
  return 0;
}

}  // namespace pagemaker
