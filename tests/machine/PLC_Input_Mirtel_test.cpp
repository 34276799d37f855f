// The presets of the panel input image on the init scans, and the host's
// input mapping that takes over from them once the init scans are over.
#include <cstdint>

#include "fixture.h"
#include "internal.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"

namespace {

constexpr uint32_t kFirst = 0x16780;
constexpr int kWords = 17;
plc::UWord word(int i) { return plc::UWord{plc::Area::DATI_PLC, kFirst + 2u * static_cast<uint32_t>(i)}; }

// Word by word: the bits preset to 1, and the bits the presets leave alone.
struct Expected {
  uint16_t ones, untouched;
};
constexpr Expected kExpected[kWords] = {
    {0xffa1, 0},      {0xb000, 0}, {0xe5e5, 0},      {0x6430, 0},      {0xe7e7, 0},      {0x7cbc, 0x8000},
    {0xf0f0, 0},      {0xffff, 0}, {0xffff, 0},      {0xffff, 0},      {0x0000, 0x8000}, {0x0000, 0x8000},
    {0x3840, 0},      {0x0003, 0}, {0x1ffc, 0x8000}, {0x07fc, 0xf800}, {0x434d, 0},
};

const plc::Word kAnalogue[] = {plc::PressioneGrezzaPompa1, plc::PressioneGrezzaPompa2, plc::SensoreAltezza1,
                               plc::SensoreAltezza2,       plc::IngressoAnalogicoMappa1, plc::IngressoAnalogicoMappa2};

using Presets = Internal;

// Whatever the image held before, the written bits take their presets and
// the nine bits not written keep their value; the analogue words are 0.
TEST_F(Presets, EveryWrittenBitTakesItsPresetAndTheOthersKeepTheirs) {
  for (const uint16_t before : {uint16_t{0x0000}, uint16_t{0xffff}, uint16_t{0x5a5a}}) {
    SCOPED_TRACE(before);
    for (int i = 0; i < kWords; ++i) h.set(word(i), before);
    for (const plc::Word a : kAnalogue) h.set(a, int16_t{-1234});
    plc::PLC_Input_Mirtel();
    for (int i = 0; i < kWords; ++i) {
      const Expected& e = kExpected[i];
      EXPECT_EQ(h.get(word(i)), static_cast<uint16_t>(e.ones | (before & e.untouched))) << "word " << std::hex << kFirst + 2 * i;
    }
    for (const plc::Word a : kAnalogue) EXPECT_EQ(h.get(a), 0);
  }
  EXPECT_TRUE(h.get(plc::IngressoMacchinaAccesa));
  EXPECT_TRUE(h.get(plc::Bit{plc::Area::DATI_PLC, 0x1678c, 15})) << "written 0, then 1";
}

// Through the exports, as the CNC runs the init scans.
struct InitScans : Plc {
  uint16_t image(uint32_t offset) { return h.get(plc::UWord{plc::Area::DATI_PLC, offset}); }
};

// On the init scans the library sees the presets (the lamp of the
// machine-on input follows it); after each, the host's mapping writes the
// machine's inputs: here the machine off, the normally closed inputs of the
// axes closed.
TEST_F(InitScans, TheTasksSeeThePresetsAndThenTheMachinesInputs) {
  h.scans(2);
  EXPECT_TRUE(h.get(plc::SpiaAccensione)) << "the preset, on the init scan";
  EXPECT_FALSE(h.get(plc::IngressoMacchinaAccesa));
  EXPECT_EQ(image(0x1678e), 0);
  EXPECT_TRUE(h.get(plc::IngressoPulsanteEsterno));
  EXPECT_EQ(image(0x16780), 0x0f00) << "limit switches closed";
  h.scan();
  EXPECT_FALSE(h.get(plc::SpiaAccensione));
}

// An input the machine does not map keeps its preset: with no input mapped
// at all the machine-on input stays closed and the machine comes on.
TEST_F(InitScans, AnInputThatIsNotMappedKeepsItsPreset) {
  h.inputs.unwire();
  ASSERT_TRUE(h.inputs.set_word(0x1678e, 0x0000, 0x0002));  // carriage input 1 open, the rest unmapped
  h.scans(2);
  EXPECT_EQ(image(0x1678e), 0xfffd);
  EXPECT_EQ(image(0x16794), 0);
  EXPECT_TRUE(h.get(plc::IngressoMacchinaAccesa));
  EXPECT_TRUE(h.get(plc::SpiaAccensione));
  h.run_for(2.5);
  EXPECT_TRUE(h.get(plc::MacchinaAccesa));
  EXPECT_FALSE(h.inputs.set_word(0x167a2, 0)) << "past the image";
  EXPECT_FALSE(h.inputs.set_word(0x16781, 0)) << "not a word of the image";
}

// The push-buttons start released: no request edge on the first normal scan
// unless the mapping brings a button pressed.
TEST_F(InitScans, AButtonEdgeOnTheFirstScanOnlyFromAPressedButton) {
  for (const bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    host::Host fresh;
    ASSERT_EQ(fresh.bind(), 1);
    ::machine_on(fresh, true);
    fresh.set(plc::MacchinaPronta, true);
    if (pressed) fresh.inputs.set_word(0x1679a, 0x0201);  // request button 3
    fresh.scans(2);
    EXPECT_EQ(fresh.get(plc::UWord{plc::Area::DATI_PLC, 0x1685a}), 0) << "no edge on the init scans";
    fresh.scan();
    EXPECT_EQ(fresh.get(plc::UWord{plc::Area::DATI_PLC, 0x1685a}) & 0x3ff, pressed ? 0x8 : 0);
  }
}

// A restart of the CNC runs the init scans again, and with them the presets
// of whatever the inputs held (the start-up clears the image first).
TEST_F(InitScans, ARestartPresetsTheImageAgain) {
  h.inputs.unwire();
  h.scans(3);
  h.set(word(10), uint16_t{0xffff});  // the station selectors, played by the test
  h.set(plc::IngressoMacchinaAccesa, false);
  ASSERT_EQ(h.bind(), 1);
  h.scans(2);
  EXPECT_EQ(image(0x16794), 0);
  EXPECT_TRUE(h.get(plc::IngressoMacchinaAccesa));
}

}  // namespace
