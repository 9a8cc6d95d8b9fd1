// The formats a scanner, a camera and the web give, each read into the same page, and what
// the page maker tells of how it read them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "common/scratch_files.h"
#include "format_files.h"
#include "sample_drawings.h"
#include "tools/page_maker/make_page.h"

namespace {

struct FormatCase {
  const char *name;
  std::function<std::string()> write;
  const char *note;  // what it must say of the reading, or nullptr for nothing
};

void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.name; }

const FormatCase kFormats[] = {
    {"Png16BitGreyWithAlpha",
     [] { return WritePngAs(CirclePixels(), PNG_FORMAT_LINEAR_Y_ALPHA, "wide.png"); }, nullptr},
    {"PngColourWithAlpha", [] { return WritePngAs(CirclePixels(), PNG_FORMAT_RGBA, "rgba.png"); },
     nullptr},
    {"JpegArithmeticCoded",
     [] { return WriteJpegAs(CirclePixels(), JpegKind::Arithmetic, "arith.jpg"); }, nullptr},
    {"JpegProgressive",
     [] { return WriteJpegAs(CirclePixels(), JpegKind::Progressive, "progressive.jpg"); }, nullptr},
    {"JpegAdobeCmyk", [] { return WriteJpegAs(CirclePixels(), JpegKind::AdobeCmyk, "cmyk.jpg"); },
     nullptr},
    {"TiffFaxGroup4", [] { return WriteTiffAs(CirclePixels(), true, 1, "scan.tif"); }, nullptr},
    {"TiffGreyLzwOfTwoPages", [] { return WriteTiffAs(CirclePixels(), false, 2, "pages.tiff"); },
     "the TIFF has more pages: its first was used"},
    {"WebpLossless", [] { return WriteWebp(CirclePixels(), "drawing.webp"); }, nullptr},
    {"WebpAnimated", [] { return WriteAnimatedWebp(CirclePixels(), "moving.webp"); },
     "the WebP is animated: its first frame was used"},
    {"Svgz", [] { return WriteGzip(CircleSvg(), "drawing.svgz"); }, nullptr},
    {"SvgWithAnOuterPicture",
     [] {
       return WriteText(CircleSvg("<image xlink:href=\"../secret.png\" width=\"9\" height=\"9\"/>"),
                        "outer.svg");
     },
     "the drawing refers to ../secret.png, which was left out"},
    {"SvgWithOnlyInnerReferencesAndALink",
     [] {
       return WriteText(CircleSvg("<defs><path id=\"p\" d=\"M0 0\"/></defs><use xlink:href=\"#p\"/>"
                                  "<a href=\"https://example.org/\"><rect width=\"1\" height=\"1\" "
                                  "fill=\"url(#p)\"/></a>"),
                        "inner.svg");
     },
     nullptr},
};

class Format : public ::testing::TestWithParam<FormatCase> {
 protected:
  ktest::ScratchDir dir_{"tb-format"};
};

TEST_P(Format, GivesTheCirclesThreeRegionsAndSaysHowItWasRead) {
  const std::string file = GetParam().write();
  int threshold = 0;
  std::string why;
  const std::optional<pagemaker::ColouringPage> page =
      pagemaker::PageFromDrawing(file, threshold, why);
  ASSERT_TRUE(page) << file << " is read: " << why;
  EXPECT_EQ(3u, page->regions.size()) << "regions of " << file;
  std::set<int> labels;
  for (auto [x, y] : {std::pair{330, 120}, {330, 340}, {20, 20}})
    labels.insert(page->components.label[y * pagemaker::kPageWidth + x]);
  EXPECT_EQ(3u, labels.size()) << "above, below and outside the circle are apart in " << file;
  EXPECT_FALSE(labels.count(0)) << "none of them is line";
  std::string notes;
  for (const std::string &n : page->notes) notes += n + "\n";
  if (GetParam().note)
    EXPECT_NE(std::string::npos, notes.find(GetParam().note)) << notes;
  else
    EXPECT_EQ("", notes);
}

INSTANTIATE_TEST_SUITE_P(PageMaker, Format, ::testing::ValuesIn(kFormats),
                         [](const auto &info) { return std::string(info.param.name); });

// Drawings that are not one picture: the first is used, and the parent is told.
TEST(PageMakerNotes, AnAnimationsFirstFrameAndAPdfsFirstPageAreSaidToBeUsed) {
  ktest::ScratchDir dir{"tb-notes"};
  const struct {
    std::string file;
    const char *note;
  } cases[] = {{WriteGif(2, "moving.gif"), "the GIF is animated: its first frame was used"},
               {WriteGif(1, "still.gif"), nullptr},
               {TwoPagePdf(), "the PDF has 2 pages: the first was used"}};
  for (const auto &c : cases) {
    std::string why;
    int threshold = 0;
    const std::optional<pagemaker::ColouringPage> page =
        pagemaker::PageFromDrawing(c.file, threshold, why);
    ASSERT_TRUE(page) << c.file << ": " << why;
    std::string notes;
    for (const std::string &n : page->notes) notes += n + "\n";
    if (c.note)
      EXPECT_NE(std::string::npos, notes.find(c.note)) << c.file << ": " << notes;
    else
      EXPECT_EQ("", notes) << c.file;
  }
}

}  // namespace
