// A GM soundfont one preset at a time. FluidSynth builds the structures of every preset of a
// soundfont it loads, used or not: some 10 MB for FluidR3_GM, of which the tune plays five
// presets. So each preset that plays is loaded as a soundfont of its own, made in memory of that
// preset, its instruments and their sample headers; its sample data is read from the original
// file. What FluidSynth builds from it, and so what it plays, is the same as from the whole file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tbw::fluid {

class PresetFonts {
 public:
  PresetFonts() = default;
  PresetFonts(const PresetFonts &) = delete;
  PresetFonts &operator=(const PresetFonts &) = delete;
  ~PresetFonts();

  // Reads the soundfont's layout and its preset tables (not its samples); false when it is no
  // SoundFont 2 file.
  bool Open(const char *path);
  // The name under which the file callbacks (below) give the soundfont of preset `bank`:`program`,
  // labelled so: the preset itself or, where the soundfont lacks it, the one FluidSynth falls
  // back on (drums: bank 128 program 0; else bank 0 of the program, then bank 0 program 0).
  // Empty when there is neither.
  std::string Name(int bank, int program) const;

  // FluidSynth's file callbacks (fluid_sfloader_set_callbacks) for the names above.
  static void *OpenFile(const char *name);
  static int ReadFile(void *buf, long long count, void *handle);
  static int SeekFile(void *handle, long long offset, int origin);
  static long long TellFile(void *handle);
  static int CloseFile(void *handle);

 private:
  struct Table {
    std::vector<uint8_t> bytes;
    size_t record = 0;
    size_t Count() const { return bytes.size() / record; }
    const uint8_t *At(size_t i) const { return bytes.data() + i * record; }
  };
  struct File;
  int PresetAt(int bank, int program) const;
  bool Build(int preset, int bank, int program, std::string *pdta) const;

  std::string path_;
  int id_ = -1;            // this set's number in its names
  std::string info_;       // the INFO list, whole
  uint64_t sdtaAt_ = 0;    // the sample data list in the file: where it starts, header included,
  uint64_t sdtaSize_ = 0;  // and its length
  // phdr pbag pmod pgen inst ibag imod igen shdr
  Table tables_[9];
};

}  // namespace tbw::fluid
