#include "tools/page_maker/fit_page.h"

#include <algorithm>
#include <cmath>

#include "tools/page_maker/colouring_page.h"
#include "tools/page_maker/line_shapes.h"

namespace pagemaker {

namespace {
// A line crossing the sheet's edge meets it in a short run; a longer run is a line lying
// along the edge, which needs no carrying.
constexpr int kMaxCrossing = 12;

// The drawing's columns (or rows) [begin[i], end[i]) under page column (or row) i; when the
// drawing is enlarged, each page pixel takes the one drawing pixel its centre falls on.
struct Spans {
  std::vector<int> begin, end;
  Spans(int first, int source, int target) : begin(target), end(target) {
    for (int i = 0; i < target; i++) {
      if (source >= target) {
        begin[i] = first + static_cast<int>(static_cast<long long>(i) * source / target);
        end[i] = first + static_cast<int>(static_cast<long long>(i + 1) * source / target);
      } else {
        begin[i] = first + static_cast<int>((2LL * i + 1) * source / (2LL * target));
        end[i] = begin[i] + 1;
      }
    }
  }
};

// The drawing's part `p.source` into `mask` at p's place.
void Reduce(const GreyImage &image, const LineSplit &split, const Placement &p, LineMask &mask) {
  const Box &box = p.source;
  const double scale = static_cast<double>(p.width) / box.Width();
  // Reduced by s drawing pixels a page pixel, a line one pixel wide covers 1/s of a page
  // pixel it crosses, and at least half of that in one of two it straddles; a part of a
  // pixel is not asked for, or a thin diagonal breaks at uneven scales.
  const double share = std::min(0.5, scale / 2);
  const Spans cols(box.x0, box.Width(), p.width), rows(box.y0, box.Height(), p.height);
  std::vector<int> columnCount(image.width);
  std::vector<uint8_t> levels(image.width);
  for (int y = 0; y < p.height; y++) {
    std::fill(columnCount.begin() + box.x0, columnCount.begin() + box.x1, 0);
    for (int sy = rows.begin[y]; sy < rows.end[y]; sy++) {
      const uint8_t *src = image.pixels.data() + static_cast<size_t>(sy) * image.width;
      RowLevels(split, sy, image.width, levels.data());
      for (int sx = box.x0; sx < box.x1; sx++) columnCount[sx] += src[sx] < levels[sx];
    }
    const int spanRows = rows.end[y] - rows.begin[y];
    uint8_t *dst = mask.line.data() + static_cast<size_t>(p.top + y) * mask.width + p.left;
    for (int x = 0; x < p.width; x++) {
      int count = 0;
      for (int sx = cols.begin[x]; sx < cols.end[x]; sx++) count += columnCount[sx];
      const int area = spanRows * (cols.end[x] - cols.begin[x]);
      dst[x] = count > 0 && count >= std::floor(share * area);
    }
  }
}

// `box` fitted into `w` x `h` with its aspect kept, at least a pixel each way.
void Scale(const Box &box, int w, int h, Placement &p) {
  const double scale =
      std::min(static_cast<double>(w) / box.Width(), static_cast<double>(h) / box.Height());
  p.source = box;
  p.width = std::clamp(static_cast<int>(std::lround(box.Width() * scale)), 1, w);
  p.height = std::clamp(static_cast<int>(std::lround(box.Height() * scale)), 1, h);
}

struct Sides {
  bool left = false, top = false, right = false, bottom = false;
};

// What is drawn on the sheet, specks left out: its box in the drawing's pixels, and the
// sides of the sheet it runs into.
Box Content(const GreyImage &image, const LineSplit &split, Sides &touches) {
  Placement whole;
  Scale(split.sheet, kPageWidth, kPageHeight, whole);
  whole.left = whole.top = 0;
  LineMask mask{whole.width, whole.height,
                std::vector<uint8_t>(static_cast<size_t>(whole.width) * whole.height, 0)};
  Reduce(image, split, whole, mask);
  RemoveLineSpecks(mask, kMinLinePixels);
  int x0 = mask.width, y0 = mask.height, x1 = -1, y1 = -1;
  for (int y = 0; y < mask.height; y++)
    for (int x = 0; x < mask.width; x++)
      if (mask.line[static_cast<size_t>(y) * mask.width + x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  const Box &sheet = split.sheet;
  if (x1 < 0) return sheet;
  touches = {x0 == 0, y0 == 0, x1 == mask.width - 1, y1 == mask.height - 1};
  // Back to the drawing's pixels, a mask pixel wider all round so that no line is cut.
  const double sx = static_cast<double>(sheet.Width()) / mask.width;
  const double sy = static_cast<double>(sheet.Height()) / mask.height;
  return {std::max(sheet.x0, sheet.x0 + static_cast<int>(std::floor((x0 - 1) * sx))),
          std::max(sheet.y0, sheet.y0 + static_cast<int>(std::floor((y0 - 1) * sy))),
          std::min(sheet.x1, sheet.x0 + static_cast<int>(std::ceil((x1 + 2) * sx))),
          std::min(sheet.y1, sheet.y0 + static_cast<int>(std::ceil((y1 + 2) * sy)))};
}

// Along one edge of the placed drawing (`count` pixels from `first`, `step` apart), each
// short run of line is carried outwards to the page's edge: `out` steps away from the
// drawing, `reach` pixels.
void CarryCrossings(LineMask &page, int first, int step, int count, int out, int reach) {
  uint8_t *px = page.line.data();
  for (int i = 0; i < count;) {
    if (!px[first + i * step]) {
      i++;
      continue;
    }
    int end = i;
    while (end < count && px[first + end * step]) end++;
    if (end - i <= kMaxCrossing)
      for (int k = i; k < end; k++)
        for (int r = 1; r <= reach; r++) px[first + k * step + r * out] = 1;
    i = end;
  }
}

// The margin on a side: none where the drawing runs off its sheet.
int Margin(bool touches) { return touches ? 0 : kPageMargin; }

// Placed between `low` and `high` margins in `room` pixels: against the side it runs off.
int Place(int size, int room, bool low, bool high) {
  if (low && !high) return 0;
  if (high && !low) return room - size;
  const int first = Margin(low), free = room - Margin(low) - Margin(high);
  return first + (free - size) / 2;
}
}  // namespace

int Placement::PageX(double x) const {
  const double at = left + std::floor((x - source.x0) * width / source.Width());
  return static_cast<int>(std::clamp(at, 0.0, kPageWidth - 1.0));
}
int Placement::PageY(double y) const {
  const double at = top + std::floor((y - source.y0) * height / source.Height());
  return static_cast<int>(std::clamp(at, 0.0, kPageHeight - 1.0));
}

FittedPage FitToPage(const GreyImage &image, const LineSplit &split) {
  Sides touches;
  const Box content = Content(image, split, touches);
  FittedPage fitted{{kPageWidth, kPageHeight, std::vector<uint8_t>(kPageWidth * kPageHeight, 0)},
                    {}};
  Placement &p = fitted.placement;
  Scale(content, kPageWidth - Margin(touches.left) - Margin(touches.right),
        kPageHeight - Margin(touches.top) - Margin(touches.bottom), p);
  p.left = Place(p.width, kPageWidth, touches.left, touches.right);
  p.top = Place(p.height, kPageHeight, touches.top, touches.bottom);
  Reduce(image, split, p, fitted.lines);

  const int w = kPageWidth, right = p.left + p.width - 1, bottom = p.top + p.height - 1;
  if (touches.left && p.left > 0)
    CarryCrossings(fitted.lines, p.top * w + p.left, w, p.height, -1, p.left);
  if (touches.right && right < w - 1)
    CarryCrossings(fitted.lines, p.top * w + right, w, p.height, 1, w - 1 - right);
  if (touches.top && p.top > 0)
    CarryCrossings(fitted.lines, p.top * w + p.left, 1, p.width, -w, p.top);
  if (touches.bottom && bottom < kPageHeight - 1)
    CarryCrossings(fitted.lines, bottom * w + p.left, 1, p.width, w, kPageHeight - 1 - bottom);
  return fitted;
}

}  // namespace pagemaker
