// The PLC-to-CNC status words, task by itself over shared memory: each input
// alone sets its bit and no other, the bits that are not the PLC's are never
// touched, word 0x106 counts the active waterjet heads, and CNC variable 1002
// is read first.
#include <cmath>
#include <string>
#include <vector>

#include "internal.h"
#include "link/tasks.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace {

struct StatusWords : Internal {
  void put(const std::string& name, double v) {
    auto f = host::find_field(name);
    ASSERT_TRUE(f.has_value()) << "no field " << name;
    f->write(h.shm(), v);
  }
  uint16_t word(int16_t v) { return static_cast<uint16_t>(v); }
  uint16_t status1() { return word(h.get(plc::PlcStatus1)); }
  uint16_t status2() { return word(h.get(plc::PlcStatus2)); }
};

struct Input {
  const char* name;
  double value;
};

// One line of the status words: the inputs set (all together), the bits of
// 0x102 and 0x108 that follow.
struct Line {
  std::vector<Input> inputs;
  uint16_t status1, status2;
};

const Line kLines[] = {
    {{{"SpostamentoManuale", 1}}, 1u << 0, 0},
    {{{"TorciaOn1", 1}}, 1u << 1, 0},
    {{{"TorciaOn1", 1}, {"AttesaSfondamento1", 1}}, 0, 0},
    {{{"AttesaSfondamento1", 1}}, 0, 0},
    {{{"FaseRetrace", 1u << 2}}, 1u << 2, 0},
    {{{"TorciaOn2", 1}}, 1u << 3, 0},
    {{{"TorciaOn2", 1}, {"AttesaSfondamento2", 1}}, 0, 0},
    {{{"FaseRetrace", 1u << 4}}, 1u << 4, 0},
    {{{"RichiestaAssePlc5", 0x100}}, 1u << 5, 0},
    {{{"ConfermaAssePlc5", -1}}, 1u << 5, 0},
    {{{"RichiestaAssePlc6", 1}}, 1u << 6, 0},
    {{{"ConfermaAssePlc6", 0x100}}, 1u << 6, 0},
    {{{"FaseRetrace", 1u << 0}}, 1u << 7, 0},
    {{{"FaseRetrace", 0xffea}}, 0, 0},  // the other bits of the phase
    {{{"CncFermo", 1}}, 1u << 8, 0},
    {{{"AssiTipo1", 1u << 1}}, 1u << 9, 0},
    {{{"AssiTipo1", 0xfffd}}, 0, 0},  // the other axes
    {{{"TaglioOn", 1}}, 1u << 10, 0},
    {{{"FunzioneM75", 1}}, 1u << 12, 0},
    {{{"FunzioneM76", 1}}, 1u << 13, 0},
    {{{"FunzioneM85", 1}}, 1u << 14, 0},
    {{{"FunzioneM86", 1}}, 1u << 15, 0},
    {{{"AltaPressione", 1}}, 0, 1u << 0},
    {{{"TestaCoerente", 1}}, 0, 1u << 1},
    {{{"FunzioneM1400", 1}}, 0, 1u << 2 | 1u << 5},
    {{{"FunzioneM1401", 1}}, 0, 1u << 3 | 1u << 5},
    {{{"MovimentoSmvAvviato", 1}}, 0, 0},
    {{{"SmvAttivo", 0x100}}, 0, 0},
    {{{"MovimentoSmvAvviato", 1}, {"SmvAttivo", 0x100}}, 0, 1u << 4},
};

TEST_F(StatusWords, EachInputSetsItsBitAndNoOther) {
  // Bit 11 of 0x102 and bits 6 to 15 of 0x108 are not the PLC's: whatever
  // they hold stays.
  for (uint16_t others : {uint16_t{0}, uint16_t{0xffff}}) {
    for (const Line& l : kLines) {
      std::string what;
      for (const Input& i : l.inputs) what += std::string(i.name) + " ";
      SCOPED_TRACE(what + (others ? "over set bits" : "over clear bits"));
      h.set(plc::PlcStatus1, static_cast<int16_t>(others));
      h.set(plc::PlcStatus2, static_cast<int16_t>(others));
      for (const Input& i : l.inputs) put(i.name, i.value);
      plc::PLC_GestPlcCnc();
      for (const Input& i : l.inputs) put(i.name, 0);
      EXPECT_EQ(status1(), l.status1 | (others & 0x0800));
      EXPECT_EQ(status2(), l.status2 | (others & 0xffc0));
    }
  }
}

TEST_F(StatusWords, Word0x106CountsTheActiveWaterjetHeads) {
  const struct {
    bool head1, head2;
    int16_t word;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 3}};
  for (const auto& c : cases) {
    h.set(plc::Word{plc::Area::N_AREC, 0x106}, int16_t{0x7f00});
    put("TestaWj1Attiva", c.head1);
    put("TestaWj2Attiva", c.head2);
    plc::PLC_GestPlcCnc();
    EXPECT_EQ(h.get(plc::Word{plc::Area::N_AREC, 0x106}), c.word) << c.head1 << c.head2 << ": the whole word";
  }
}

TEST_F(StatusWords, ReadsCncVariable1002FirstIntoItsDouble) {
  h.vars.set_cnc(4, 1002, 12.75);
  plc::PLC_GestPlcCnc();
  ASSERT_FALSE(h.calls().empty());
  const host::Call& c = h.calls().front();
  EXPECT_EQ(std::string(c.name), "read_var");
  EXPECT_EQ(c.i(0), 4) << "class 4, a double";
  EXPECT_EQ(c.i(1), 1002);
  EXPECT_EQ(c.i(2), -1);
  EXPECT_EQ(c.i(3), -1);
  EXPECT_EQ(c.p(4), h.shm().area(plc::Area::DATI_PLC) + 0x17148);
  EXPECT_EQ(h.get(plc::VariabileCnc1002), 12.75);
  h.vars.fail_cnc(4, 1002);
  plc::PLC_GestPlcCnc();
  EXPECT_EQ(h.get(plc::VariabileCnc1002), 12.75) << "a read that fails leaves the last value";
}

}  // namespace
