// Files made to exhaust the page maker are refused quickly, with a message that says why,
// and leave the machine as it was.
#include <gtest/gtest.h>

#include <string>

#include "common/scratch_files.h"
#include "format_files.h"
#include "hostile_files.h"
#include "sample_drawings.h"
#include "tools/page_maker/make_page.h"
#include "tools/page_maker/vector_limits.h"

namespace {

using pagemaker::VectorKind;
using pagemaker::VectorLimits;

struct HostileFile {
  const char *name;
  std::string (*write)();
  const char *says;
};

void PrintTo(const HostileFile &c, std::ostream *os) { *os << c.name; }

const HostileFile kHostile[] = {
    {"PictureTooLargeGetsASizeThatIsRead",
     [] {
       WriteBytes("huge.png", PngClaiming(12000, 9000));
       return std::string("huge.png");
     },
     "the picture is too large (12000 x 9000 pixels): scale it down to 10327 x 7745 or less"},
    {"SvgEmbeddingAHugePicture",
     [] {
       return WriteText(CircleSvg("<image width=\"9\" height=\"9\" xlink:href=\"data:image/png;"
                                  "base64," +
                                  Base64(PngClaiming(40000, 40000)) + "\"/>"),
                        "embeds.svg");
     },
     "a picture embedded in it is too large (40000 x 40000 pixels)"},
    {"SvgzUnpackingWithoutEnd",
     [] {
       WriteBytes("bomb.svgz", SvgzBomb(65));
       return std::string("bomb.svgz");
     },
     "the SVGZ drawing unpacks to more than a drawing may be"},
    {"JpegOfEndlessScans",
     [] {
       const Bytes jpeg = ReadBytes(WriteJpegAs(CirclePixels(), JpegKind::Progressive, "p.jpg"));
       WriteBytes("scans.jpg", JpegOfManyScans(jpeg, 600));
       return std::string("scans.jpg");
     },
     "more than 500 scans"},
    {"SvgNeedingAnExternalEntity",
     [] {
       return WriteText(
           "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e SYSTEM \"/etc/hostname\">]>" +
               CircleSvg("<text>&e;</text>"),
           "entity.svg");
     },
     "it needs /etc/hostname, and only what is inside the SVG is read"},
};

class Hostile : public ::testing::TestWithParam<HostileFile> {
 protected:
  ktest::ScratchDir dir_{"tb-hostile"};
};

TEST_P(Hostile, IsRefusedWithItsReason) {
  const std::string file = GetParam().write();
  int threshold = 0;
  std::string why;
  EXPECT_FALSE(pagemaker::PageFromDrawing(file, threshold, why)) << file;
  EXPECT_NE(std::string::npos, why.find(GetParam().says)) << why;
}

INSTANTIATE_TEST_SUITE_P(PageMaker, Hostile, ::testing::ValuesIn(kHostile),
                         [](const auto &info) { return std::string(info.param.name); });

// The limits the tests draw under: small, so that running out takes a second, not minutes.
constexpr VectorLimits kTight{64ull << 20, 1, 5};

TEST(VectorLimits, ADrawingThatRunsOutOfTimeOrMemoryIsRefusedAndAPlainOneIsDrawn) {
  ktest::ScratchDir dir{"tb-limits"};
  const Bytes svg = ReadBytes(SvgDrawing());
  const std::string plain(svg.begin(), svg.end());
  const std::string pdf = NestedFormsPdf(28);
  const struct {
    const char *name;
    VectorKind kind;
    std::string drawing;
    VectorLimits limits;
    const char *says;  // nullptr: it is drawn
  } cases[] = {
      {"a plain drawing", VectorKind::Svg, plain, kTight, nullptr},
      {"a slow filter", VectorKind::Svg, SlowFilterSvg(), kTight,
       "it takes too long to draw (more than 1 seconds)"},
      {"a slow filter, waited for",
       VectorKind::Svg,
       SlowFilterSvg(),
       {1ull << 30, 60, 1},
       "it takes too long to draw (more than 1 seconds)"},
      {"a greedy filter", VectorKind::Svg, GreedyFilterSvg(), {64ull << 20, 60, 60}, "memory"},
      {"forms nested in forms", VectorKind::Pdf, pdf, kTight, "it takes too long to draw"},
  };
  for (const auto &c : cases) {
    std::string why;
    const std::optional<pagemaker::GreyImage> image = pagemaker::DrawWithinLimits(
        c.kind, Bytes(c.drawing.begin(), c.drawing.end()), c.limits, why);
    if (!c.says) {
      ASSERT_TRUE(image) << c.name << ": " << why;
      EXPECT_EQ(920, image->height) << c.name << " at twice the page's size";
      continue;
    }
    EXPECT_FALSE(image) << c.name;
    EXPECT_NE(std::string::npos, why.find(c.says)) << c.name << ": " << why;
  }
}

}  // namespace
