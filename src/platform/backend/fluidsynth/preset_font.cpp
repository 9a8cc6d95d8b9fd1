#include "backend/fluidsynth/preset_font.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

namespace tbw::fluid {

namespace {

// The preset tables of a soundfont's pdta list, in their order there, and their record sizes.
enum { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kTables };
constexpr char kTableIds[kTables][5] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                        "ibag", "imod", "igen", "shdr"};
constexpr size_t kRecords[kTables] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
constexpr size_t kPresetBag = 24, kInstBag = 20, kSampleLink = 42, kSampleType = 44;
constexpr uint16_t kGenInstrument = 41, kGenSampleId = 53;
constexpr uint16_t kLinkedSample = 0x0E, kRomSample = 0x8000;  // right, left or linked; in ROM
constexpr int kDrumBank = 128;
constexpr char kNamePrefix[] = "tb-preset";

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t *p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
void Put16(std::string *s, size_t at, uint32_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Append32(std::string *s, uint32_t v) {
  for (int i = 0; i < 4; i++) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void AppendChunk(std::string *s, const char *id, const std::string &body) {
  s->append(id, 4);
  Append32(s, static_cast<uint32_t>(body.size()));
  *s += body;
  if (body.size() & 1) s->push_back('\0');
}

bool ReadAt(int fd, uint64_t at, void *buf, size_t n) {
  auto *p = static_cast<char *>(buf);
  while (n > 0) {
    const ssize_t got = pread(fd, p, n, static_cast<off_t>(at));
    if (got <= 0) return false;
    p += got;
    at += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

// The sets open in this process by their number: the file callbacks find theirs by name.
std::mutex g_setsMutex;
std::map<int, const PresetFonts *> g_sets;
int g_nextSet = 0;

// One preset's tables being written: each record of the original taken in at most once, under
// its new index.
struct Subset {
  std::string out[kTables];
  std::map<size_t, uint16_t> instruments, samples;
};

}  // namespace

// A soundfont made in memory: its head (RIFF header and INFO list) and tail (pdta list), with the
// original file's sample data list between them.
struct PresetFonts::File {
  std::string head, tail;
  int fd = -1;
  uint64_t sdtaAt = 0, sdtaSize = 0;
  long long pos = 0;
  long long Size() const { return static_cast<long long>(head.size() + sdtaSize + tail.size()); }
};

PresetFonts::~PresetFonts() {
  std::lock_guard<std::mutex> lk(g_setsMutex);
  g_sets.erase(id_);
}

bool PresetFonts::Open(const char *path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t header[12];
  bool ok = ReadAt(fd, 0, header, sizeof header) && !memcmp(header, "RIFF", 4) &&
            !memcmp(header + 8, "sfbk", 4);
  const uint64_t end = ok ? 8 + static_cast<uint64_t>(U32(header + 4)) : 0;
  bool pdta = false;
  for (uint64_t at = 12; ok && at + 12 <= end;) {
    uint8_t list[12];
    if (!ReadAt(fd, at, list, sizeof list)) break;
    const uint64_t size = U32(list + 4);
    if (!memcmp(list, "LIST", 4) && !memcmp(list + 8, "INFO", 4)) {
      info_.resize(8 + size);
      ok = ReadAt(fd, at, info_.data(), info_.size());
    } else if (!memcmp(list, "LIST", 4) && !memcmp(list + 8, "sdta", 4)) {
      sdtaAt_ = at;
      sdtaSize_ = 8 + size + (size & 1);
    } else if (!memcmp(list, "LIST", 4) && !memcmp(list + 8, "pdta", 4)) {
      std::vector<uint8_t> body(size - std::min<uint64_t>(size, 4));
      ok = ReadAt(fd, at + 12, body.data(), body.size());
      for (size_t p = 0; ok && p + 8 <= body.size();) {
        const size_t n = U32(&body[p + 4]);
        if (n > body.size() - p - 8) ok = false;
        for (int t = 0; ok && t < kTables; t++)
          if (!memcmp(&body[p], kTableIds[t], 4)) {
            tables_[t].bytes.assign(body.begin() + p + 8, body.begin() + p + 8 + n);
            tables_[t].record = kRecords[t];
          }
        p += 8 + n + (n & 1);
      }
      pdta = ok;
    }
    at += 8 + size + (size & 1);
  }
  close(fd);
  // Every table whole, each with its terminal record.
  for (const Table &t : tables_)
    ok = ok && t.record && t.Count() >= 1 && t.bytes.size() % t.record == 0;
  if (!ok || !pdta || info_.empty() || !sdtaAt_) return false;
  path_ = path;
  std::lock_guard<std::mutex> lk(g_setsMutex);
  id_ = g_nextSet++;
  g_sets[id_] = this;
  return true;
}

int PresetFonts::PresetAt(int bank, int program) const {
  const Table &phdr = tables_[kPhdr];
  for (size_t i = 0; i + 1 < phdr.Count(); i++)
    if (U16(phdr.At(i) + 20) == program && U16(phdr.At(i) + 22) == bank) return static_cast<int>(i);
  return -1;
}

std::string PresetFonts::Name(int bank, int program) const {
  if (id_ < 0) return "";  // not open
  int preset = PresetAt(bank, program);
  if (preset < 0 && bank == kDrumBank) preset = PresetAt(kDrumBank, 0);
  if (preset < 0 && bank != kDrumBank) preset = PresetAt(0, program);
  if (preset < 0 && bank != kDrumBank) preset = PresetAt(0, 0);
  if (preset < 0) return "";
  char name[64];
  snprintf(name, sizeof name, "%s/%d/%d/%d/%d", kNamePrefix, id_, preset, bank, program);
  return name;
}

// The pdta list of a soundfont of the one preset, labelled `bank`:`program`. False when the
// tables' indices do not hold together.
bool PresetFonts::Build(int preset, int bank, int program, std::string *pdta) const {
  Subset s;
  // The zones (bags) of header `i` of a header table, with their generators and modulators
  // copied; `fix` renumbers what a generator points at, false when it cannot.
  auto zones = [&](int headers, size_t bagField, size_t i, int bags, int mods, int gens,
                   auto fix) -> bool {
    const Table &h = tables_[headers], &b = tables_[bags], &m = tables_[mods], &g = tables_[gens];
    if (i + 1 >= h.Count()) return false;
    const size_t first = U16(h.At(i) + bagField), last = U16(h.At(i + 1) + bagField);
    if (first > last || last >= b.Count()) return false;
    for (size_t z = first; z < last; z++) {
      const size_t g0 = U16(b.At(z)), g1 = U16(b.At(z + 1));
      const size_t m0 = U16(b.At(z) + 2), m1 = U16(b.At(z + 1) + 2);
      if (g0 > g1 || g1 >= g.Count() || m0 > m1 || m1 >= m.Count()) return false;
      std::string bag(4, '\0');
      Put16(&bag, 0, static_cast<uint32_t>(s.out[gens].size() / kRecords[gens]));
      Put16(&bag, 2, static_cast<uint32_t>(s.out[mods].size() / kRecords[mods]));
      s.out[bags] += bag;
      for (size_t k = g0; k < g1; k++) {
        std::string gen(reinterpret_cast<const char *>(g.At(k)), kRecords[gens]);
        if (!fix(&gen)) return false;
        s.out[gens] += gen;
      }
      s.out[mods].append(reinterpret_cast<const char *>(m.At(m0)), (m1 - m0) * kRecords[mods]);
    }
    return true;
  };
  // A header record copied under the table's next index, its first zone's index set.
  auto header = [&](int headers, size_t bagField, size_t i, int bags) {
    std::string rec(reinterpret_cast<const char *>(tables_[headers].At(i)), kRecords[headers]);
    Put16(&rec, bagField, static_cast<uint32_t>(s.out[bags].size() / kRecords[bags]));
    s.out[headers] += rec;
  };
  std::function<bool(size_t, uint16_t *)> sample = [&](size_t i, uint16_t *index) {
    const Table &shdr = tables_[kShdr];
    if (i + 1 >= shdr.Count()) return false;
    auto found = s.samples.find(i);
    if (found != s.samples.end()) return *index = found->second, true;
    *index = static_cast<uint16_t>(s.samples.size());
    s.samples[i] = *index;
    std::string rec(reinterpret_cast<const char *>(shdr.At(i)), kRecords[kShdr]);
    const uint16_t type = U16(shdr.At(i) + kSampleType), link = U16(shdr.At(i) + kSampleLink);
    const size_t at = s.out[kShdr].size();
    s.out[kShdr] += rec;
    uint16_t linked = 0;
    if ((type & kLinkedSample) && !(type & kRomSample) && link + 1u < shdr.Count()) {
      if (!sample(link, &linked)) return false;
      Put16(&s.out[kShdr], at + kSampleLink, linked);
    }
    return true;
  };
  auto instrument = [&](size_t i, uint16_t *index) {
    auto found = s.instruments.find(i);
    if (found != s.instruments.end()) return *index = found->second, true;
    *index = static_cast<uint16_t>(s.instruments.size());
    s.instruments[i] = *index;
    header(kInst, kInstBag, i, kIbag);
    return zones(kInst, kInstBag, i, kIbag, kImod, kIgen, [&](std::string *gen) {
      uint16_t id = 0;
      if (U16(reinterpret_cast<const uint8_t *>(gen->data())) != kGenSampleId) return true;
      if (!sample(U16(reinterpret_cast<const uint8_t *>(gen->data()) + 2), &id)) return false;
      Put16(gen, 2, id);
      return true;
    });
  };
  // Instruments are written as the preset's zones name them, so the preset's own are first.
  header(kPhdr, kPresetBag, static_cast<size_t>(preset), kPbag);
  Put16(&s.out[kPhdr], 20, static_cast<uint32_t>(program));
  Put16(&s.out[kPhdr], 22, static_cast<uint32_t>(bank));
  const bool ok = zones(kPhdr, kPresetBag, static_cast<size_t>(preset), kPbag, kPmod, kPgen,
                        [&](std::string *gen) {
                          uint16_t id = 0;
                          const auto *g = reinterpret_cast<const uint8_t *>(gen->data());
                          if (U16(g) != kGenInstrument) return true;
                          if (U16(g + 2) + 1u >= tables_[kInst].Count()) return false;
                          if (!instrument(U16(g + 2), &id)) return false;
                          Put16(gen, 2, id);
                          return true;
                        });
  if (!ok) return false;
  // The terminal records: those of the original, their zone index set to the end.
  header(kPhdr, kPresetBag, tables_[kPhdr].Count() - 1, kPbag);
  header(kInst, kInstBag, tables_[kInst].Count() - 1, kIbag);
  for (int bags : {kPbag, kIbag}) {
    std::string bag(4, '\0');
    Put16(&bag, 0, static_cast<uint32_t>(s.out[bags + 2].size() / kRecords[bags + 2]));
    Put16(&bag, 2, static_cast<uint32_t>(s.out[bags + 1].size() / kRecords[bags + 1]));
    s.out[bags] += bag;
  }
  for (int t : {kPmod, kPgen, kImod, kIgen, kShdr}) {
    const Table &table = tables_[t];
    s.out[t].append(reinterpret_cast<const char *>(table.At(table.Count() - 1)), table.record);
  }
  std::string body = "pdta";
  for (int t = 0; t < kTables; t++) AppendChunk(&body, kTableIds[t], s.out[t]);
  pdta->clear();
  AppendChunk(pdta, "LIST", body);
  return true;
}

void *PresetFonts::OpenFile(const char *name) {
  int set = -1, preset = -1, bank = -1, program = -1;
  char prefix[sizeof kNamePrefix] = {};
  if (sscanf(name, "%9[a-z-]/%d/%d/%d/%d", prefix, &set, &preset, &bank, &program) != 5 ||
      strcmp(prefix, kNamePrefix) != 0)
    return nullptr;
  const PresetFonts *fonts = nullptr;
  {
    std::lock_guard<std::mutex> lk(g_setsMutex);
    auto found = g_sets.find(set);
    if (found != g_sets.end()) fonts = found->second;
  }
  if (!fonts) return nullptr;
  auto *file = new File;
  file->sdtaAt = fonts->sdtaAt_;
  file->sdtaSize = fonts->sdtaSize_;
  if (!fonts->Build(preset, bank, program, &file->tail) ||
      (file->fd = open(fonts->path_.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
    delete file;
    return nullptr;
  }
  file->head = "RIFF";
  Append32(&file->head,
           static_cast<uint32_t>(4 + fonts->info_.size() + file->sdtaSize + file->tail.size()));
  file->head += "sfbk";
  file->head += fonts->info_;
  return file;
}

int PresetFonts::ReadFile(void *buf, long long count, void *handle) {
  auto *file = static_cast<File *>(handle);
  if (count < 0 || file->pos + count > file->Size()) return -1;
  auto *out = static_cast<char *>(buf);
  const long long head = static_cast<long long>(file->head.size());
  const long long sdtaEnd = head + static_cast<long long>(file->sdtaSize);
  while (count > 0) {
    long long n;
    if (file->pos < head) {
      n = std::min(count, head - file->pos);
      memcpy(out, file->head.data() + file->pos, static_cast<size_t>(n));
    } else if (file->pos < sdtaEnd) {
      n = std::min(count, sdtaEnd - file->pos);
      if (!ReadAt(file->fd, file->sdtaAt + static_cast<uint64_t>(file->pos - head), out,
                  static_cast<size_t>(n)))
        return -1;
    } else {
      n = count;
      memcpy(out, file->tail.data() + (file->pos - sdtaEnd), static_cast<size_t>(n));
    }
    out += n;
    file->pos += n;
    count -= n;
  }
  return 0;
}

int PresetFonts::SeekFile(void *handle, long long offset, int origin) {
  auto *file = static_cast<File *>(handle);
  const long long base = origin == SEEK_CUR ? file->pos : origin == SEEK_END ? file->Size() : 0;
  if (base + offset < 0 || base + offset > file->Size()) return -1;
  file->pos = base + offset;
  return 0;
}

long long PresetFonts::TellFile(void *handle) { return static_cast<File *>(handle)->pos; }

int PresetFonts::CloseFile(void *handle) {
  auto *file = static_cast<File *>(handle);
  if (file->fd >= 0) close(file->fd);
  delete file;
  return 0;
}

}  // namespace tbw::fluid
